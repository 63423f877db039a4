# The game's own frames: the first launch, the switch from the loading screen to the menu and a child's whole
# first day, drawn at 1280 x 720 with a stand-in art pack that the build generates into the build folder.
if(NOT TARGET fg_game)
    return()
endif()
add_executable(fg_make_art_pack make_art_pack.cpp)
target_link_libraries(fg_make_art_pack PRIVATE eng_render)
target_include_directories(fg_make_art_pack PRIVATE ${PROJECT_SOURCE_DIR})
fg_apply_warnings(fg_make_art_pack)

set(FG_ART_PACK_DIR ${CMAKE_BINARY_DIR}/art-pack)
file(GLOB FG_SIZE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/picture_sizes.json
    ${PROJECT_SOURCE_DIR}/assets/sizes/*.json)
add_custom_command(OUTPUT ${FG_ART_PACK_DIR}/.made
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${FG_ART_PACK_DIR}
    COMMAND fg_make_art_pack ${PROJECT_SOURCE_DIR}/assets ${FG_ART_PACK_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${FG_ART_PACK_DIR}/.made
    DEPENDS fg_make_art_pack ${FG_SIZE_FILES}
    COMMENT "Generating the stand-in art pack")
add_custom_target(fg_art_pack DEPENDS ${FG_ART_PACK_DIR}/.made)

fg_add_bench(bench_game SOURCES game_bench.cpp LIBS fg_game eng_app eng_render)
add_dependencies(bench_game fg_art_pack)
target_compile_definitions(bench_game PRIVATE FG_ART_PACK_DIR="${FG_ART_PACK_DIR}"
    FG_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
