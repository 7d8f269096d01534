# Pictures (UI icons and panels), drawn from assets/pictures/pictures.json at build time.
qv_generator(picgen ${CMAKE_SOURCE_DIR}/assets/pictures/pictures.json "Drawing pictures")
