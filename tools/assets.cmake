# The resource folder ${QP_ASSETS_DIR}: the committed assets/ tree plus the images and sounds that the
# generators in tools/ make. Included by the top-level CMakeLists.txt.

get_filename_component(QP_ASSETS_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../assets ABSOLUTE)
set(QP_FONTS_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of the DejaVu fonts the generators draw with")

# The generators are always built optimised: they run at every build, sanitised or not.
file(GLOB QP_ASSETGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/assetgen/*.cpp)
add_executable(qp_assetgen ${QP_ASSETGEN_SOURCES})
target_link_libraries(qp_assetgen PRIVATE SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf
  nlohmann_json::nlohmann_json Threads::Threads)
target_compile_options(qp_assetgen PRIVATE -O2)
set_target_properties(qp_assetgen PROPERTIES OUTPUT_NAME assetgen RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

add_executable(qp_soundgen ${CMAKE_CURRENT_LIST_DIR}/soundgen/main.cpp)
target_compile_options(qp_soundgen PRIVATE -O2)
set_target_properties(qp_soundgen PROPERTIES OUTPUT_NAME soundgen RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# Every committed file (settings, manifests, puzzles) is copied; the glob is re-checked at each build.
file(GLOB_RECURSE QP_ASSET_SOURCE_FILES CONFIGURE_DEPENDS ${QP_ASSETS_SOURCE_DIR}/*)
file(GLOB QP_ASSET_MANIFESTS CONFIGURE_DEPENDS ${QP_ASSETS_SOURCE_DIR}/manifest.d/*.json)

set(QP_ASSETS_STAMPS ${CMAKE_BINARY_DIR}/tools/stamps)
add_custom_command(
  OUTPUT ${QP_ASSETS_STAMPS}/copy.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QP_ASSETS_DIR} ${QP_ASSETS_STAMPS}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${QP_ASSETS_SOURCE_DIR} ${QP_ASSETS_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${QP_ASSETS_STAMPS}/copy.stamp
  DEPENDS ${QP_ASSET_SOURCE_FILES}
  COMMENT "Copying the committed assets"
  VERBATIM)

# The splash images are decoded before the first frame: stored uncompressed (tools/pngstore), they
# decode in a quarter of the time under the same names.
find_package(ZLIB REQUIRED)
add_executable(qp_pngstore ${CMAKE_CURRENT_LIST_DIR}/pngstore/main.cpp)
target_link_libraries(qp_pngstore PRIVATE SDL2::SDL2 SDL2_image::SDL2_image ZLIB::ZLIB)
target_compile_options(qp_pngstore PRIVATE -O2)
set_target_properties(qp_pngstore PROPERTIES OUTPUT_NAME pngstore RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(QP_SPLASH_IMAGES ${QP_ASSETS_DIR}/Default-Portrait_2X.png ${QP_ASSETS_DIR}/Default-Portrait.png
  ${QP_ASSETS_DIR}/gfx/bkg/ios_main_bkg.png)

add_custom_command(
  OUTPUT ${QP_ASSETS_STAMPS}/images.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QP_ASSETS_DIR} ${QP_ASSETS_STAMPS}
  COMMAND qp_assetgen --manifests ${QP_ASSETS_SOURCE_DIR}/manifest.d --out ${QP_ASSETS_DIR} --fonts ${QP_FONTS_DIR}
  COMMAND qp_pngstore ${QP_SPLASH_IMAGES}
  COMMAND ${CMAKE_COMMAND} -E touch ${QP_ASSETS_STAMPS}/images.stamp
  DEPENDS qp_assetgen qp_pngstore ${QP_ASSET_MANIFESTS}
  COMMENT "Drawing the images"
  VERBATIM)

add_custom_command(
  OUTPUT ${QP_ASSETS_STAMPS}/sounds.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QP_ASSETS_DIR} ${QP_ASSETS_STAMPS}
  COMMAND qp_soundgen --out ${QP_ASSETS_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${QP_ASSETS_STAMPS}/sounds.stamp
  DEPENDS qp_soundgen
  COMMENT "Synthesising the sounds"
  VERBATIM)

add_custom_target(qp_assets ALL
  DEPENDS ${QP_ASSETS_STAMPS}/copy.stamp ${QP_ASSETS_STAMPS}/images.stamp ${QP_ASSETS_STAMPS}/sounds.stamp)

# Not part of ALL: a picture of every generated image with its name, for a look at the art.
add_custom_target(qp_contact_sheet
  COMMAND qp_assetgen --manifests ${QP_ASSETS_SOURCE_DIR}/manifest.d --out ${QP_ASSETS_DIR} --fonts ${QP_FONTS_DIR}
    --sheet-only --contact-sheet ${CMAKE_BINARY_DIR}/contact_sheet.png
  DEPENDS qp_assets
  VERBATIM)

# The videos (tools/videogen): frames drawn with the image generator's raster, encoded through libavcodec;
# the introduction's music bed is laid from soundgen's effects, synthesised again into a folder of its own
# so this target needs no file of another. Also writes the small files the player's tests open.
set(QP_ASSETGEN_DIR ${CMAKE_CURRENT_LIST_DIR}/assetgen)
file(GLOB QP_VIDEOGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/videogen/*.cpp)
add_executable(qp_videogen ${QP_VIDEOGEN_SOURCES} ${QP_ASSETGEN_DIR}/raster.cpp ${QP_ASSETGEN_DIR}/draw.cpp)
target_include_directories(qp_videogen PRIVATE ${QP_ASSETGEN_DIR})
target_link_libraries(qp_videogen PRIVATE SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf
  nlohmann_json::nlohmann_json PkgConfig::FFMPEG Threads::Threads)
target_compile_options(qp_videogen PRIVATE -O2)
set_target_properties(qp_videogen PROPERTIES OUTPUT_NAME videogen RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(QP_VIDEO_FIXTURES_DIR ${CMAKE_BINARY_DIR}/tools/video_fixtures)
add_custom_command(
  OUTPUT ${QP_ASSETS_STAMPS}/videos.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QP_ASSETS_DIR} ${QP_ASSETS_STAMPS} ${CMAKE_BINARY_DIR}/tools/videosounds
  COMMAND qp_soundgen --out ${CMAKE_BINARY_DIR}/tools/videosounds
  COMMAND qp_videogen --out ${QP_ASSETS_DIR} --fonts ${QP_FONTS_DIR} --sounds ${CMAKE_BINARY_DIR}/tools/videosounds
    --fixtures ${QP_VIDEO_FIXTURES_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${QP_ASSETS_STAMPS}/videos.stamp
  DEPENDS qp_videogen qp_soundgen
  COMMENT "Drawing and encoding the videos"
  VERBATIM)
add_custom_target(qp_videos ALL DEPENDS ${QP_ASSETS_STAMPS}/videos.stamp)
add_dependencies(qp_assets qp_videos)
