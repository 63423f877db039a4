# Store writes in one frame.
fg_add_bench(bench_store SOURCES store_bench.cpp LIBS eng_core eng_store)
