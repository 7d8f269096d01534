# Sounds and music, synthesised from assets/sounds/sounds.json at build time.
add_executable(soundgen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(soundgen PRIVATE nlohmann_json::nlohmann_json qv_warnings)
set_target_properties(soundgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(QV_SOUND_STAMP ${CMAKE_BINARY_DIR}/generated/sounds.stamp)
add_custom_command(
    OUTPUT ${QV_SOUND_STAMP}
    COMMAND soundgen ${CMAKE_SOURCE_DIR}/assets/sounds/sounds.json ${CMAKE_BINARY_DIR}/generated
    COMMAND ${CMAKE_COMMAND} -E touch ${QV_SOUND_STAMP}
    DEPENDS soundgen ${CMAKE_SOURCE_DIR}/assets/sounds/sounds.json
    COMMENT "Synthesising sounds and music")
add_custom_target(qv_sounds DEPENDS ${QV_SOUND_STAMP})
add_dependencies(qv_generated_assets qv_sounds)
