# Synthesised sound effects, from assets/sounds/sounds.json at build time.
qv_generator(soundgen ${CMAKE_SOURCE_DIR}/assets/sounds/sounds.json "Synthesising sound effects")
