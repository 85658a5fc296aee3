# The two commands of the README: `make run` and `make test`; `make install`
# puts the built program under PREFIX.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all bootstrap build run test install clean

all: build

bootstrap:
	@scripts/bootstrap

build: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANE_TESTS=ON \
		-DKESTRANE_WERROR=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run $(BUILD)/kestrane

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# DESTDIR, when set, is put before PREFIX (a staging folder for packages).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
