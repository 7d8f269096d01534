# Music and instrument sounds from text scores: assets/music/NAME.score becomes the clip
# "music/NAME", assets/sounds/instruments/NAME.score the clip "NAME". musicgen writes MIDI,
# FluidSynth renders it with Debian's General MIDI sound font, musicgen folds the loop and
# sets the level, oggenc encodes Ogg Vorbis.
option(QV_RENDER_MUSIC "Render music and instrument sounds with FluidSynth (OFF: short silent clips)" ON)
add_executable(musicgen ${CMAKE_CURRENT_SOURCE_DIR}/musicgen/main.cpp)
target_link_libraries(musicgen PRIVATE qv_warnings)
set_target_properties(musicgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

if(QV_RENDER_MUSIC)
    find_program(QV_FLUIDSYNTH fluidsynth)
    find_program(QV_OGGENC oggenc)
    find_file(QV_SOUNDFONT FluidR3_GM.sf2 PATHS /usr/share/sounds/sf2 NO_DEFAULT_PATH)
    set(missing)
    if(NOT QV_FLUIDSYNTH)
        list(APPEND missing "fluidsynth (package fluidsynth)")
    endif()
    if(NOT QV_OGGENC)
        list(APPEND missing "oggenc (package vorbis-tools)")
    endif()
    if(NOT QV_SOUNDFONT)
        list(APPEND missing "/usr/share/sounds/sf2/FluidR3_GM.sf2 (package fluid-soundfont-gm)")
    endif()
    if(missing)
        string(JOIN ", " missing_text ${missing})
        message(FATAL_ERROR "Rendering the music needs ${missing_text}. Run scripts/setup, or "
                            "configure with -DQV_RENDER_MUSIC=OFF for short silent clips.")
    endif()
endif()

set(QV_MUSIC_WORK ${CMAKE_BINARY_DIR}/musicgen)
file(MAKE_DIRECTORY ${QV_MUSIC_WORK} ${CMAKE_BINARY_DIR}/generated/audio/music)
file(GLOB QV_MUSIC_SCORES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/music/*.score)
file(GLOB QV_INSTRUMENT_SCORES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/assets/sounds/instruments/*.score)
set(QV_MUSIC_OUTPUTS)
foreach(score ${QV_MUSIC_SCORES} ${QV_INSTRUMENT_SCORES})
    get_filename_component(name ${score} NAME_WE)
    if(score IN_LIST QV_MUSIC_SCORES)
        set(clip music/${name})
    else()
        set(clip ${name})
    endif()
    set(work ${QV_MUSIC_WORK}/${name})
    if(QV_RENDER_MUSIC)
        set(out ${CMAKE_BINARY_DIR}/generated/audio/${clip}.ogg)
        add_custom_command(
            OUTPUT ${out}
            COMMAND musicgen midi ${score} ${work}.mid
            COMMAND ${QV_FLUIDSYNTH} -n -i -q -F ${work}.render.wav -T wav -O s16 -r 44100
                    -g 0.5 ${QV_SOUNDFONT} ${work}.mid
            COMMAND musicgen finish ${score} ${work}.render.wav ${work}.wav
            COMMAND ${QV_OGGENC} -Q -q 5 -o ${out} ${work}.wav
            DEPENDS musicgen ${score}
            COMMENT "Rendering ${clip} with FluidSynth")
    else()
        set(out ${CMAKE_BINARY_DIR}/generated/audio/${clip}.wav)
        add_custom_command(
            OUTPUT ${out}
            COMMAND musicgen silent ${score} ${out}
            DEPENDS musicgen ${score}
            COMMENT "Silent stand-in for ${clip}")
    endif()
    list(APPEND QV_MUSIC_OUTPUTS ${out})
endforeach()
add_custom_target(qv_musicgen_outputs DEPENDS ${QV_MUSIC_OUTPUTS})
add_dependencies(qv_generated_assets qv_musicgen_outputs)
set_property(GLOBAL APPEND PROPERTY QV_GENERATED_FILES ${QV_MUSIC_OUTPUTS})
