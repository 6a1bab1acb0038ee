// Benchmarks live in their folders; this file keeps the target buildable when none are listed.
