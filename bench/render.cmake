# Renderer: a busy frame drawn off-screen at 1024 x 768 and 1920 x 1080, and the same steps drawn by pixman
# (Debian's libpixman-1-dev, used by this benchmark only).
pkg_check_modules(FG_BENCH_PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
fg_add_bench(bench_render SOURCES render_bench.cpp LIBS eng_media eng_effects eng_render PkgConfig::FG_BENCH_PIXMAN)
