# Sounds and music, synthesised from assets/sounds/sounds.json at build time.
qv_generator(soundgen ${CMAKE_SOURCE_DIR}/assets/sounds/sounds.json "Synthesising sounds and music")
