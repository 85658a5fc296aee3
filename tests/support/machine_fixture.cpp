#include "support/machine_fixture.h"

#include "cassette/k7.h"
#include "debugger/debugger_host.h"
#include "debugger/desass.h"
#include "hardware/graph.h"
#include "hardware/keyb.h"
#include "hardware/sync.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "record/record.h"
#include "ui/toolbox.h"

void reset_machine() {
    reset_debugger();
    new_machine();
    setup_desass();
    headless::reset();
    ui::reset_toolbox();
}

int start_machine_quietly() {
    testing::internal::CaptureStdout();
    const int status = start_machine();
    testing::internal::GetCapturedStdout();
    return status;
}

void poke(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) {
        MAPPER[address >> 12][address & 0xFFF] = b;
        ++address;
    }
}
