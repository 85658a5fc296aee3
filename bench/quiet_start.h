// The machine's start-up for a benchmark: its allocation lines would go into
// the report, so standard output is sent to /dev/null while it runs.
#pragma once

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "frontend/program.h"
#include "machine/machine.h"

inline int start_machine_quietly() {
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    const int status = start_machine();
    std::fflush(stdout);
    dup2(saved, 1);
    close(null);
    close(saved);
    return status;
}
