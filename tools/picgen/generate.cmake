# Pictures (UI icons and panels, scenery), drawn from the recipe files in assets/pictures at
# build time.
file(GLOB QV_PICTURE_RECIPES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/pictures/*.json)
qv_generator(picgen "${QV_PICTURE_RECIPES}" "Drawing pictures")
