# Pictures (UI icons and panels), drawn from assets/pictures/pictures.json at build time.
add_executable(picgen ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(picgen PRIVATE nlohmann_json::nlohmann_json qv_warnings)
set_target_properties(picgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(QV_PICTURE_STAMP ${CMAKE_BINARY_DIR}/generated/pictures.stamp)
add_custom_command(
    OUTPUT ${QV_PICTURE_STAMP}
    COMMAND picgen ${CMAKE_SOURCE_DIR}/assets/pictures/pictures.json ${CMAKE_BINARY_DIR}/generated
    COMMAND ${CMAKE_COMMAND} -E touch ${QV_PICTURE_STAMP}
    DEPENDS picgen ${CMAKE_SOURCE_DIR}/assets/pictures/pictures.json
    COMMENT "Drawing pictures")
add_custom_target(qv_pictures DEPENDS ${QV_PICTURE_STAMP})
add_dependencies(qv_generated_assets qv_pictures)
