# Physics: one world step of a busy pile (200 circles, 20 pegs, a closed box).
fg_add_bench(bench_physics SOURCES physics_bench.cpp LIBS eng_physics)
