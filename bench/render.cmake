# Renderer: a busy frame drawn off-screen at 1024 x 768.
fg_add_bench(bench_render SOURCES render_bench.cpp LIBS eng_media eng_effects eng_render)
