BUILD := build
JOBS  := $(shell nproc)

.PHONY: run test build deps clean bench

deps:
	@sh scripts/setup-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@[ -f $(BUILD)/data/orbenta.db ] || $(BUILD)/salon-initdb $(BUILD)
	@cd $(BUILD) && ./salon

# Every database test program runs twice: on the database file, and as
# <name>_server on a private PostgreSQL server that ctest starts in
# $(BUILD)/test-pg (Unix socket only) and stops after them.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Times the everyday actions on a large salon's data (generated once into
# $(BUILD)/bench-data and reused), on the file and on a PostgreSQL server it
# starts there. Options: make bench BENCH_ARGS="--only salary --engine server".
bench: build
	@cd $(BUILD) && ./salon-benchmark $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)
