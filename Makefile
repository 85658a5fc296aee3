# The two commands of the README: `make run` and `make test`; `make install`
# puts the built program under PREFIX. Both print what matters only: the
# build's errors (its progress goes to BUILD/build.log), then the program's
# own output, or the failing tests and the suite's summary.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all bootstrap configure build program run test install clean web web-run

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANE_TESTS=ON \
		-DKESTRANE_WERROR=ON >/dev/null

# The build's progress lines go to the log; its errors (standard error) show.
build: configure
	@scripts/quiet-build $(BUILD) $(JOBS)

# The program alone: no test, benchmark or test program built.
program: configure
	@scripts/quiet-build $(BUILD) $(JOBS) kestrane

run: program
	@scripts/run $(BUILD)/kestrane

test: build
	@scripts/quiet-test $(BUILD) $(JOBS)

# The page: plain files in BUILD/web (emscripten's own build in
# BUILD/web-build), and a server on this machine that prints its address.
web: bootstrap
	@scripts/build-web $(BUILD) $(JOBS)

web-run: web
	@scripts/serve-web $(BUILD)/web

# DESTDIR, when set, is put before PREFIX (a staging folder for packages).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)
