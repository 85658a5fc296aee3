// The control socket served by the frame loop: its requests as a table of
// lines and answers, malformed lines, a line too long, a client that goes
// away (mid-line, mid-run, holding keys), a second client, quit; and the
// socket itself: private, made only where nothing but a stale socket stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "cassette/k7.h"
#include "cpu/cpu.h"
#include "debugger/breakpoints.h"
#include "debugger/symbols.h"
#include "debugger/trace.h"
#include "frontend/control.h"
#include "frontend/frame_loop.h"
#include "frontend/host_keys.h"
#include "hardware/keyb.h"
#include "hardware/mapper.h"
#include "hardware/pia.h"
#include "hardware/sync.h"
#include "machine/content.h"
#include "machine/machine.h"
#include "machine/rewind.h"
#include "machine/savestate.h"
#include "machine/session.h"
#include "machine/sound_clock.h"
#include "machine/typein.h"
#include "platform/headless/headless.h"
#include "platform/lifecycle.h"
#include "platform/local_socket.h"
#include "support/machine_fixture.h"
#include "support/program_window.h"
#include "support/temp_dir.h"
#include "util/json.h"

namespace {

namespace fs = std::filesystem;

// A client of the socket, on this side of it: writes lines, and reads an
// answer while the frame loop runs.
class Client {
  public:
    // The connect is made while the socket still blocks, and succeeds as soon as the kernel queues
    // it, so it needs no frame of the loop. The socket is made non-blocking afterwards because
    // test and server share one thread: a blocking recv would wait for an answer that the loop
    // could then never write.
    explicit Client(const std::string& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address was zeroed and at most its size less one is copied, so the path keeps its
        // end mark; a longer path would be cut short.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Client() { close_now(); }
    bool connected() const { return connected_; }
    // Writes the whole text, however the socket splits it. When the socket is full (EAGAIN) a
    // frame is run so that the server can read some of it. On another error it gives up without a
    // word, and the test sees the answer missing. MSG_NOSIGNAL turns a write to a closed socket
    // into an error instead of a SIGPIPE that would end the test program.
    void send(const std::string& text) {
        size_t at = 0;
        while (at < text.size()) {
            const ssize_t n = ::send(fd_, text.data() + at, text.size() - at, MSG_NOSIGNAL);
            if (n > 0) {
                at += static_cast<size_t>(n);
            } else if (errno == EAGAIN) {
                run_frame();
            } else {
                return;
            }
        }
    }
    // The next answer line, the frame loop run meanwhile; "" when none came.
    std::string answer(int frames = 200) {
        // A turn either returns a line, takes in bytes or runs one frame, so the count bounds the
        // turns, and fewer frames may run. With answer(4) on a silent socket four frames run and
        // "" comes back. Tests also use it that way, just to let the loop go on for a while.
        for (int i = 0; i < frames; ++i) {
            // Lines already received come first, without a frame run: two answers that arrive in
            // one recv are given out by two calls, and half a line stays in pending_ until its end
            // comes.
            const size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            char buffer[65536];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                pending_.append(buffer, static_cast<size_t>(n));
                continue;
            }
            // A recv of 0 is the end of the stream. It is noted and the loop still goes on to its
            // last turn, so closed() can be asked once answer() has returned "". A recv of -1 with
            // nothing to read falls through to the frame in the same way.
            if (n == 0) closed_ = true;
            if (!run_frame()) ended_ = true;
        }
        return "";
    }
    // Adds the newline that ends a request, then waits. The answer is the oldest one not yet read,
    // so a test that left an answer unread would get that one here.
    std::string ask(const std::string& line, int frames = 200) {
        send(line + "\n");
        return answer(frames);
    }
    // What socat and nc -N do at the end of their input: no more requests,
    // the answers still read.
    void shut_writes() { shutdown(fd_, SHUT_WR); }
    bool closed() const { return closed_; }
    bool program_ended() const { return ended_; }
    // The descriptor is forgotten once closed: the destructor calls this again after a test has
    // closed the client itself, and a second close of the same number could hit a descriptor
    // opened since.
    void close_now() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
    bool connected_ = false, closed_ = false, ended_ = false;
    // Bytes received and not yet returned by answer(): whole lines, and maybe the start of one.
    std::string pending_;
};

// A machine on the frame-counting ROM, paused, with the control socket open in a temporary folder.
// The folder is also the working folder, so the bare file names in requests, and those the tests
// look up, are found there.
class Control : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        fs::copy_file(DEBUGGER_FRAMES_ROM, dir.file("mo5.rom"));
        ASSERT_EQ(start_machine_quietly(), 0);
        enter_emulation();
        // The ROM runs three frames and is then paused before the socket opens. Each test so
        // starts with a machine that stands still, and a counter that moves later was moved by a
        // request.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(run_frame());
        set_paused(true);
        std::string error;
        // A fatal failure here skips the test's body, but TearDown still runs.
        ASSERT_TRUE(open_control(socket_path(), error)) << error;
    }
    // Runs before the members are destroyed, so the socket is closed while its folder still
    // exists.
    void TearDown() override {
        close_control();
        SYNC_Unset();
        reset_cassette();
    }
    std::string socket_path() const { return dir.file("k.sock"); }
    // Declared before the ChangeDir that is built from its path, and therefore destroyed after it:
    // the order of these two members matters.
    TempDir dir;
    ChangeDir here{dir.path()};
};

} // namespace

// The rows run in order, on one machine and through one client, and many lean on earlier ones: the
// first write gives the bytes that the three reads return, and the points set up in the middle are
// counted until "clear". A row added or moved can change the answers of those after it.
TEST_F(Control, RequestsAndTheirAnswers) {
    std::vector<std::string> warnings;
    std::string error;
    // Gives the names used as addresses in the table: IRQ is C01B (49179), FRAMES 2000 (8192),
    // FLAG 2002 (8194) and LOOPS 2004 (8196).
    ASSERT_TRUE(load_symbols(DEBUGGER_FRAMES_LISTING, warnings, error)) << error;
    dir.write("tape.k7", {1, 2, 3});
    struct Case {
        const char* request;
        // The whole line expected, or null where the row only asks for a success: the answer then
        // has to begin with "ok":true.
        const char* answer;
        bool (*holds)(); // what the machine shows afterwards; null: nothing to see
    };
    // Numbers in JSON are decimal and a "$" string is hexadecimal, while the numbers inside an
    // "if" are hexadecimal without a sign. So A set to 18 by "registers" is the 12 of the
    // condition "A=12", and "A=100" is refused as more than a byte.
    const Case cases[] = {
        {R"({"cmd":"write","address":8192,"bytes":[1,2,3]})", R"({"ok":true})",
         [] { return read8(0x2000) == 1 && read8(0x2002) == 3; }},
        {R"({"cmd":"read","address":8192,"length":3})",
         R"({"ok":true,"address":8192,"bytes":[1,2,3]})", nullptr},
        {R"({"cmd":"read","address":"$2001","length":2})",
         R"({"ok":true,"address":8193,"bytes":[2,3]})", nullptr},
        {R"({"cmd":"read","address":"FLAG","length":1})",
         R"({"ok":true,"address":8194,"bytes":[3]})", nullptr},
        // The PIA takes the writes as a program's: CRA's bit 2, then port A.
        {R"({"cmd":"write","address":"$A7C2","bytes":[4]})", R"({"ok":true})", nullptr},
        {R"({"cmd":"write","address":"$A7C0","bytes":[0]})", R"({"ok":true})",
         [] { return ORA == 0 && MO5.mem.video_bank == VIDEO_COULEUR; }},
        {R"({"cmd":"read","address":65535,"length":2})", nullptr, nullptr},
        {R"({"cmd":"registers","A":18,"X":"IRQ","id":1})", nullptr,
         [] { return A == 18 && X == 0xC01B; }},
        {R"({"cmd":"registers","A":256})", R"({"ok":false,"error":"A takes 0 to 255"})",
         [] { return A == 18; }},
        {R"({"cmd":"registers","B":1,"DP":300})", R"({"ok":false,"error":"DP takes 0 to 255"})",
         [] { return B != 1; }},
        {R"({"cmd":"registers","cl":5})",
         R"({"ok":false,"error":"cl, the frame's cycle count, is only read"})", nullptr},
        {R"({"cmd":"break","address":"IRQ"})",
         R"({"ok":true,"breakpoints":[49179],"list":[{"address":49179,"from":1,"hits":0}]})",
         nullptr},
        {R"({"cmd":"break","address":"IRQ","remove":true})",
         R"({"ok":true,"breakpoints":[],"list":[]})", nullptr},
        {R"({"cmd":"break","address":"NOWHERE"})",
         R"({"ok":false,"error":"address: no symbol nor address \"NOWHERE\""})", nullptr},
        {R"({"cmd":"watch","address":"FRAMES","end":8193,"access":"write"})",
         R"({"ok":true,"watchpoints":1,"list":[{"address":8192,"end":8193,"access":"write",)"
         R"("from":1,"hits":0}]})",
         nullptr},
        {R"({"cmd":"watch","address":1,"access":"sometimes"})",
         R"({"ok":false,"error":"access is \"read\", \"write\" or \"both\""})", nullptr},
        // Conditions and hit counts, in the console's words; a bad one named.
        {R"({"cmd":"break","address":"IRQ","if":"a=12 and [FLAG]<>0 or c=1","from":2})",
         R"({"ok":true,"breakpoints":[49179],"list":[{"address":49179,)"
         R"("if":"A=12 and [2002]!=00 or C=1","from":2,"hits":0}]})",
         nullptr},
        {R"({"cmd":"watch","address":"LOOPS","if":"value>=$80"})",
         R"({"ok":true,"watchpoints":2,"list":[{"address":8192,"end":8193,"access":"write",)"
         R"("from":1,"hits":0},{"address":8196,"end":8196,"access":"both","if":"value>=80",)"
         R"("from":1,"hits":0}]})",
         nullptr},
        {R"({"cmd":"points"})",
         R"({"ok":true,"breakpoints":[{"address":49179,"if":"A=12 and [2002]!=00 or C=1",)"
         R"("from":2,"hits":0}],"watchpoints":[{"address":8192,"end":8193,"access":"write",)"
         R"("from":1,"hits":0},{"address":8196,"end":8196,"access":"both","if":"value>=80",)"
         R"("from":1,"hits":0}]})",
         nullptr},
        {R"({"cmd":"break","address":"IRQ","if":"value=1"})",
         R"({"ok":false,"error":"if: value is the byte a watchpoint sees: a breakpoint has none"})",
         [] { return breakpoint_rules().size() == 1 && breakpoint_rules()[0].from == 2; }},
        {R"({"cmd":"watch","address":1,"if":"A=100"})",
         R"({"ok":false,"error":"if: A is a byte: 00 to FF, not 100"})",
         [] { return watchpoints().size() == 2; }},
        {R"({"cmd":"break","address":1,"if":""})",
         R"({"ok":false,"error":"if: a condition is needed after if"})", nullptr},
        {R"({"cmd":"break","address":1,"from":0})",
         R"({"ok":false,"error":"from takes 1 to 1000000000"})", nullptr},
        {R"({"cmd":"break","address":1,"if":7})", R"({"ok":false,"error":"if is a string"})",
         nullptr},
        {R"({"cmd":"break","address":"IRQ","remove":true,"from":2})",
         R"({"ok":false,"error":"a breakpoint taken away has no if nor from"})",
         [] { return breakpoints().size() == 1; }},
        {R"({"cmd":"clear"})", R"({"ok":true})",
         [] { return breakpoints().empty() && watchpoints().empty(); }},
        {R"({"cmd":"type","text":"AB\n"})", R"({"ok":true,"skipped":0})", [] { return typing(); }},
        {R"({"cmd":"type","text":"é"})", R"({"ok":true,"skipped":1})", nullptr},
        {R"({"cmd":"press","keys":[16,42]})", R"({"ok":true})",
         [] { return KEYstate[16] && KEYstate[42]; }},
        {R"({"cmd":"release","keys":[16,42]})", R"({"ok":true})",
         [] { return !KEYstate[16] && !KEYstate[42]; }},
        {R"({"cmd":"press","keys":[1]})", R"({"ok":false,"error":"the PC key 1 plays no MO5 key"})",
         [] { return !KEYstate[1]; }},
        {R"({"cmd":"press","keys":[300]})",
         R"({"ok":false,"error":"keys holds numbers from 1 to 255"})", nullptr},
        {R"({"cmd":"insert","file":"tape.k7"})", R"({"ok":true,"tape":"tape.k7"})", nullptr},
        {R"({"cmd":"insert","file":"none.k7"})",
         R"({"ok":false,"error":"cannot read none.k7: No such file or directory"})",
         [] { return tape_name() == "tape.k7"; }},
        {R"({"cmd":"rewind"})", R"({"ok":true})", [] { return K7pos == 0; }},
        {R"({"cmd":"screenshot","file":"shot.png"})", R"({"ok":true,"file":"shot.png"})",
         [] { return fs::exists("shot.png"); }},
        {R"({"cmd":"screenshot","file":"shot.png"})",
         R"({"ok":false,"error":"shot.png: File exists"})", nullptr},
        {R"({"cmd":"screenshot","file":"../shot.png"})",
         R"({"ok":false,"error":"file: a file name of the working folder (no '/') is needed"})",
         [] { return !fs::exists("../shot.png"); }},
        {R"({"cmd":"save","file":"a.sav"})", R"({"ok":true,"file":"a.sav"})",
         [] { return fs::exists("a.sav"); }},
        {R"({"cmd":"load","file":"a.sav"})", R"({"ok":true,"file":"a.sav"})", nullptr},
        {R"({"cmd":"load","file":"b.sav"})",
         R"({"ok":false,"error":"no saved state: b.sav not found"})", nullptr},
        {R"({"cmd":"speed","full":true})", R"({"ok":true})", [] { return exact == 0; }},
        {R"({"cmd":"continue"})", R"({"ok":true})", [] { return !emulation_paused(); }},
        {R"({"cmd":"pause","id":"p"})", R"({"ok":true,"id":"p"})",
         [] { return emulation_paused(); }},
        {R"({"cmd":"trace","file":"t.txt"})", R"({"ok":true})", nullptr},
        {R"({"cmd":"trace"})", R"({"ok":true,"lines":0})", nullptr},
        {R"({"cmd":"fly"})", R"({"ok":false,"error":"no request \"fly\""})", nullptr},
        {R"({"frames":3})", R"({"ok":false,"error":"the field \"cmd\" is needed"})", nullptr},
        {R"({"cmd":"pause","please":true})",
         R"({"ok":false,"error":"no field \"please\" in this request"})", nullptr},
        {R"({"cmd":"pause","id":true})",
         R"({"ok":false,"error":"id is a whole number or a string"})", nullptr},
        {R"({"cmd":"run","frames":0,"id":9})",
         R"({"ok":false,"error":"frames takes 1 to 10000000","id":9})", nullptr},
        {R"({"cmd":"read","address":-1,"length":1})",
         R"({"ok":false,"error":"address takes 0 to 65535"})", nullptr},
        {R"({"cmd":"read","address":0,"length":65537})",
         R"({"ok":false,"error":"length takes 1 to 65536"})", nullptr},
        {R"({"cmd":"write","address":0,"bytes":[256]})",
         R"({"ok":false,"error":"bytes holds numbers from 0 to 255"})", nullptr},
    };
    Client client(socket_path());
    ASSERT_TRUE(client.connected());
    for (const Case& c : cases) {
        // The answer comes from the same thread's frame loop, so once it is here the request has
        // been carried out and the row's check can read the machine directly.
        const std::string got = client.ask(c.request);
        if (c.answer) {
            EXPECT_EQ(got, c.answer) << c.request;
        } else {
            // The first ten characters are exactly {"ok":true, without the comma or brace that
            // follows.
            EXPECT_EQ(got.substr(0, 10), "{\"ok\":true") << c.request << " -> " << got;
        }
        if (c.holds) { EXPECT_TRUE(c.holds()) << c.request; }
    }
    // Asked again after the table, because the expected bytes are only known from the machine: the
    // second one comes from address 0, not from past FFFF.
    const std::string wrapped = client.ask(R"({"cmd":"read","address":65535,"length":2})");
    EXPECT_EQ(wrapped, "{\"ok\":true,\"address\":65535,\"bytes\":[" +
                           std::to_string(read8(0xFFFF)) + "," + std::to_string(read8(0)) + "]}")
        << "the read wraps past the top";
    // A and X still hold what the table set, 18 and C01B: the refused A of 256 left no trace. The
    // comma in the searched text ends the number, so that 180 would not pass for 18.
    const std::string registers = client.ask(R"({"cmd":"registers"})");
    EXPECT_NE(registers.find("\"A\":18,"), std::string::npos) << registers;
    EXPECT_NE(registers.find("\"X\":49179,"), std::string::npos) << registers;
    EXPECT_NE(registers.find("\"cl\":"), std::string::npos) << registers;
}

// The ROM's interrupt routine at C01B adds one to the 16-bit counter at 2000 once a frame. That
// counter is the clock of this test: it tells how many frames really ran, apart from what the
// answer claims.
TEST_F(Control, RunsFramesAndStopsAtBreakpointsAndWatchpoints) {
    Client client(socket_path());
    // Taken before the run; the checks below are all relative to it, since the frames run by SetUp
    // have already moved the counter.
    const uint16_t frames = read16(0x2000);
    EXPECT_EQ(client.ask(R"({"cmd":"run","frames":5,"id":1})"), R"({"ok":true,"frames":5,"id":1})");
    EXPECT_EQ(read16(0x2000), frames + 5) << "five interrupts, one a frame";
    EXPECT_TRUE(emulation_paused()) << "paused again, as before the run";

    client.ask(R"({"cmd":"break","address":49179})");
    // The stop falls within the first frame, so no whole frame is counted: "frames" is 0. The pc
    // is the breakpoint's own address, as the machine stops before that instruction is carried
    // out.
    EXPECT_EQ(client.ask(R"({"cmd":"run","frames":100})"),
              R"({"ok":true,"frames":0,"stop":{"reason":"breakpoint","number":1,"pc":49179,)"
              R"("hits":1,"text":"Breakpoint 1 at C01B"}})");
    EXPECT_EQ(PC, 0xC01B);
    EXPECT_TRUE(emulation_paused()) << "the machine waits at the stop";
    EXPECT_EQ(read16(0x2000), frames + 5) << "stopped before the routine";
    // The next run goes on from there, past the breakpoint, to its next visit.
    EXPECT_EQ(client.ask(R"({"cmd":"run","frames":100})").substr(0, 45),
              R"({"ok":true,"frames":1,"stop":{"reason":"break)");
    // The routine that was stopped at its start has now run once, and the machine stands at its
    // next visit: one more than the last reading, not two.
    EXPECT_EQ(read16(0x2000), frames + 6);

    // Stopped at the routine's start: its store to the counter comes in the
    // same frame.
    client.ask(R"({"cmd":"clear"})");
    // The clear before it matters: with the breakpoint still set, the run could stop at C01B
    // instead of at the store. The counter takes two bytes, and the store from C021 writes the
    // high one, at 2000, first. It is 00 while the count is under 256, which is the value the stop
    // reports.
    client.ask(R"({"cmd":"watch","address":8192,"end":8193,"access":"write"})");
    EXPECT_EQ(client.ask(R"({"cmd":"run","frames":100})"),
              R"({"ok":true,"frames":0,"stop":{"reason":"watchpoint","number":1,"pc":49185,)"
              R"("hits":1,"address":8192,"access":"write","value":0,"interrupt":false,)"
              R"("text":"Watchpoint 1: write of 00 at 2000 by C021"}})");
    client.ask(R"({"cmd":"clear"})");
    // Requests sent behind a run wait for it and are answered in order.
    client.send("{\"cmd\":\"run\",\"frames\":3,\"id\":\"a\"}\n{\"cmd\":\"pause\",\"id\":\"b\"}\n");
    // The pause came in the same write as the run. Answered at once, it would arrive first or cut
    // the run short; here the run's answer still says three frames.
    EXPECT_EQ(client.answer(), R"({"ok":true,"frames":3,"id":"a"})");
    EXPECT_EQ(client.answer(), R"({"ok":true,"id":"b"})");
}

TEST_F(Control, AConditionalBreakpointStopsOnlyWhenItsConditionHolds) {
    Client client(socket_path());
    // The main loop's count at 2004: the breakpoint on its INC is reached once
    // a frame, and stops the second time the count is past 5.
    const uint8_t loops = static_cast<uint8_t>(read8(0x2004));
    char request[128];
    // With a count of L now, the visits see L, L+1 and so on. The condition [2004]>L+5 first holds
    // at L+6, which is hit 1, and "from":2 lets that one pass. Hit 2 comes at L+7, the eighth
    // visit, after seven whole frames. The number is printed in hexadecimal because conditions are
    // read that way.
    std::snprintf(request, sizeof request,
                  R"({"cmd":"break","address":"$C016","if":"[2004]>%02X","from":2})", loops + 5);
    client.ask(request);
    EXPECT_EQ(client.ask(R"({"cmd":"run","frames":100})"),
              std::string(R"({"ok":true,"frames":)") + std::to_string(7) +
                  R"(,"stop":{"reason":"breakpoint","number":1,"pc":49174,"hits":2,)"
                  R"("text":"Breakpoint 1 at C016, hit 2"}})");
    // The stop is before the INC, so the count still has the value that the condition was tested
    // on.
    EXPECT_EQ(read8(0x2004), loops + 7) << "the count past 5 a second time";
    // Every hit from the second stops; the hits are told.
    EXPECT_EQ(
        client.ask(R"({"cmd":"run","frames":100})"),
        R"({"ok":true,"frames":1,"stop":{"reason":"breakpoint","number":1,"pc":49174,"hits":3,)"
        R"("text":"Breakpoint 1 at C016, hit 3"}})");
    // The listing must show the condition as it was given and the hits counted so far: 3, from the
    // two runs above.
    char points[160];
    std::snprintf(points, sizeof points,
                  R"({"ok":true,"breakpoints":[{"address":49174,"if":"[2004]>%02X","from":2,)"
                  R"("hits":3}],"watchpoints":[]})",
                  loops + 5);
    EXPECT_EQ(client.ask(R"({"cmd":"points"})"), points);
    // A watchpoint whose condition the written byte meets once.
    client.ask(R"({"cmd":"clear"})");
    // The watched address is the counter's low byte, so the condition takes only the low eight
    // bits of the count two frames on: from 00FF it would wait for 01, not 101. The first store
    // does not match and is not counted, hence "hits":1.
    const uint16_t frames = read16(0x2000);
    std::snprintf(request, sizeof request,
                  R"({"cmd":"watch","address":8193,"access":"write","if":"value=%02X"})",
                  (frames + 2) & 0xFF);
    client.ask(request);
    const std::string answer = client.ask(R"({"cmd":"run","frames":100})");
    EXPECT_NE(answer.find(R"("reason":"watchpoint","number":1,"pc":49185,"hits":1,"address":8193)"),
              std::string::npos)
        << answer;
    // The counter already shows the new value: the stop comes once the watched store is done,
    // unlike a breakpoint's.
    EXPECT_EQ(read16(0x2000), frames + 2);
}

// A line that cannot be read must be answered and must leave the machine alone. Several of the
// lines are a run with one small flaw, so that a lenient parser would be found out by the program
// counter moving.
TEST_F(Control, MalformedAndOverlongLinesAreAnsweredAndChangeNothing) {
    Client client(socket_path());
    const uint16_t pc = PC;
    // In turn: an object never closed, an array, a missing brace, a brace too many, a number with
    // a fraction, a field given twice, and a bare string.
    const char* const lines[] = {
        "{",
        "[1]",
        "{\"cmd\":\"run\",\"frames\":5",
        R"({"cmd":"run","frames":5}})",
        R"({"cmd":"run","frames":5.0})",
        R"({"cmd":"run","cmd":"pause"})",
        "\"run\"",
    };
    for (const char* line : lines) {
        const std::string answer = client.ask(line);
        // A rfind from position 0 can match only at the start, so this tests the beginning of the
        // answer; the parser's own detail after it is left free.
        EXPECT_EQ(answer.rfind(R"({"ok":false,"error":"not a JSON object: )", 0), 0u)
            << line << " -> " << answer;
    }
    EXPECT_EQ(PC, pc) << "nothing ran";
    EXPECT_TRUE(emulation_paused());
    // Blank lines are no requests; a line too long is one error, then skipped.
    client.send("\n  \r\n");
    // No newline is sent yet: the error has to come as soon as the limit is passed, without
    // waiting for the line to end. Otherwise a client could make the server keep a line of
    // unbounded length.
    client.send(std::string(CONTROL_LINE_LIMIT + 100, 'x'));
    EXPECT_EQ(client.answer(), R"({"ok":false,"error":"a request longer than 65536 bytes"})");
    // The rest of the same line, up to its newline. It must be thrown away without a second error,
    // or the pause that follows would read that error as its answer.
    client.send(std::string(1000, 'x') + "\n");
    EXPECT_EQ(client.ask(R"({"cmd":"pause","id":2})"), R"({"ok":true,"id":2})")
        << "the line after is read";
}

TEST_F(Control, AClientThatGoesAwayChangesNothing) {
    // The machine is paused, so this count must still stand after a client has left half a request
    // behind.
    const uint16_t frames = read16(0x2000);
    {
        // Mid-line: the half request is never run.
        Client client(socket_path());
        // Neither the closing brace nor the newline is sent, so this is not yet a request.
        client.send(R"({"cmd":"run","frames":10)");
        // Five turns of the loop, so that the server has read the half line before the client goes
        // at the end of the block.
        client.answer(5);
    }
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(run_frame());
    EXPECT_EQ(read16(0x2000), frames);
    EXPECT_TRUE(emulation_paused());
    {
        // Mid-run, holding a key: the run ends where it stands, the machine
        // paused as before it, the key let go.
        Client client(socket_path());
        EXPECT_EQ(client.ask(R"({"cmd":"press","keys":[16]})"), R"({"ok":true})");
        client.send(R"({"cmd":"run","frames":1000})"
                    "\n");
        // Lets a few of the thousand frames run, then the block ends and the client closes with
        // the run under way.
        client.answer(4);
    }
    // Gives the server frames in which to find the client gone and end its run.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(run_frame());
    EXPECT_TRUE(emulation_paused());
    EXPECT_FALSE(control_run_under_way());
    // No release was ever sent: the keys a client holds are let go when it leaves, or the MO5
    // would see the key down for good.
    EXPECT_FALSE(KEYstate[16]);
    const uint16_t after = read16(0x2000);
    // Some frames did run, but nowhere near a thousand. The five frames below then show that the
    // machine stands still, not merely that it is slow.
    EXPECT_GT(after, frames);
    EXPECT_LT(after, frames + 20) << "the run did not go on";
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(run_frame());
    EXPECT_EQ(read16(0x2000), after);
    // The next client is served.
    Client next(socket_path());
    EXPECT_EQ(next.ask(R"({"cmd":"pause"})"), R"({"ok":true})");
}

TEST_F(Control, OneClientAtATime) {
    Client first(socket_path());
    EXPECT_EQ(first.ask(R"({"cmd":"pause"})"), R"({"ok":true})");
    // The connection itself succeeds, since the kernel accepts it into the queue. The refusal
    // comes as a line of text and then a close, so the second client can tell why.
    Client second(socket_path());
    ASSERT_TRUE(second.connected());
    EXPECT_EQ(second.answer(),
              R"({"ok":false,"error":"another client is connected: one at a time"})");
    // Reads on past the error line: closed() only becomes true once a recv has met the end of the
    // stream.
    second.answer(3);
    EXPECT_TRUE(second.closed()) << "and let go";
    EXPECT_EQ(first.ask(R"({"cmd":"continue"})"), R"({"ok":true})") << "the first is kept";
    first.close_now();
    // One frame in which the server can see that the first client has left.
    run_frame();
    Client third(socket_path());
    EXPECT_EQ(third.ask(R"({"cmd":"pause"})"), R"({"ok":true})") << "served once the first left";
}

TEST_F(Control, QuitEndsTheProgramAfterItsAnswer) {
    Client client(socket_path());
    // The answer must reach the client although the loop ends: it is sent before the program
    // stops, and the next run_frame says that there are no more frames.
    EXPECT_EQ(client.ask(R"({"cmd":"quit"})"), R"({"ok":true})");
    EXPECT_FALSE(run_frame());
}

TEST_F(Control, TheSocketIsTheUsersAndReplacesOnlyAStaleOne) {
    struct stat st;
    // lstat looks at the path itself, so a symbolic link to a socket would not pass.
    ASSERT_EQ(lstat(socket_path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Refused: a file, a folder, a socket someone listens on (this one), a
    // folder others may write, a path too long for a socket.
    dir.write("file", {1});
    fs::create_directory(dir.file("folder"));
    fs::create_directory(dir.file("open"));
    // Set explicitly, because the mode given when a folder is made is cut by the umask and others
    // might not be able to write there.
    fs::permissions(dir.file("open"), fs::perms::all);
    struct Case {
        std::string path;
        const char* error;
    };
    // The refusals are told apart by their texts. The row without one has a message that is
    // matched by a part only, further down. The last name has 120 characters of its own, so it is
    // over the 107 whatever the folder's path.
    const Case cases[] = {
        {dir.file("file"), "something other than a socket stands there"},
        {dir.file("folder"), "something other than a socket stands there"},
        {socket_path(), "another program listens there"},
        {dir.file("open/k.sock"), nullptr},
        {dir.file(std::string(120, 'n')), "the path is too long for a socket (107 bytes at most)"},
    };
    for (const Case& c : cases) {
        // A listener of its own for each case, so that the one opened by SetUp stays in place and
        // can itself be the socket that someone listens on.
        platform::LocalListener other;
        std::string error;
        EXPECT_FALSE(platform::listen_local(c.path, other, error)) << c.path;
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.path;
        } else {
            EXPECT_NE(error.find("is not one of yours"), std::string::npos) << error;
        }
    }
    // A refusal must not have removed what stood in the way, as the replacing of a stale socket
    // does.
    EXPECT_EQ(read_bytes(dir.file("file")), std::vector<unsigned char>{1}) << "left as it was";
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));
    // A stale socket (its program gone) is replaced; closing removes ours.
    close_control();
    EXPECT_FALSE(fs::exists(socket_path()));
    {
        // Bound and closed without ever listening: closing a Unix socket leaves its file on the
        // disk, as a program that was killed would, with nobody there to answer.
        const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket_path().c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(stale);
    }
    std::string error;
    EXPECT_TRUE(open_control(socket_path(), error)) << error;
    Client client(socket_path());
    EXPECT_EQ(client.ask(R"({"cmd":"pause"})"), R"({"ok":true})");
    // A socket put in its place is not ours to remove.
    fs::remove(socket_path());
    dir.write("k.sock", {7});
    // An ordinary file now has the socket's name, so removing by name alone would delete something
    // the program did not make.
    close_control();
    EXPECT_EQ(read_bytes(socket_path()), std::vector<unsigned char>{7});
}

// A client that asks and does not read must not make the server's memory grow nor hold up the
// frames. The server stops answering when enough output waits, leaves the other requests where
// they are, and takes them up again as the client reads.
TEST_F(Control, AFloodOfRequestsWaitsWhileItsAnswersAreUnread) {
    // Each answer holds 65 536 numbers: the flood's answers are more than
    // the bound, the flood itself a few kilobytes that the socket takes at once.
    constexpr int REQUESTS = 150;
    constexpr size_t ANSWER_MOST = 65536 * 4 + 64; // "255," a byte, and the rest
    Client client(socket_path());
    // The machine has to be running, so that the counter can show below that the frames go on.
    EXPECT_EQ(client.ask(R"({"cmd":"continue"})"), R"({"ok":true})");
    std::string flood;
    for (int i = 0; i < REQUESTS; ++i)
        flood += R"({"cmd":"read","address":0,"length":65536})"
                 "\n";
    // A request takes 42 bytes with its newline, so the flood is 6300 bytes. Its answers are at
    // least 131072 bytes each, two for each number, which makes more than 19 million in all.
    client.send(flood);
    const uint16_t frames = read16(0x2000);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(run_frame());
        // An answer is produced whole, so the output may pass the limit by one answer, but by no
        // more than that.
        EXPECT_LE(control_host.output.size(), CONTROL_OUTPUT_LIMIT + ANSWER_MOST) << "frame " << i;
    }
    EXPECT_GT(read16(0x2000), frames) << "the frames go on";
    EXPECT_GE(control_host.client, 0) << "the client is kept";
    // Now the client reads, and each waiting request gets its answer in full: none was dropped or
    // cut when the limit was met.
    for (int i = 0; i < REQUESTS; ++i) {
        const std::string answer = client.answer();
        ASSERT_EQ(answer.rfind(R"({"ok":true,"address":0,"bytes":[)", 0), 0u)
            << "answer " << i << ": " << answer.substr(0, 80);
    }
    EXPECT_EQ(client.ask(R"({"cmd":"pause","id":"last"})"), R"({"ok":true,"id":"last"})");
}

TEST_F(Control, ALineOverTheLimitIsRefusedWhateverItsLength) {
    // A write padded to the length; the socket reads in pieces, so that a
    // line may end in the piece after the one that passed the limit.
    struct Case {
        size_t length;
        bool carried_out;
    };
    // The limit counts the line without its newline: 65536 bytes are still taken, 65537 are not.
    const Case cases[] = {
        {CONTROL_LINE_LIMIT, true},         {CONTROL_LINE_LIMIT + 1, false},
        {CONTROL_LINE_LIMIT + 5000, false}, {CONTROL_LINE_LIMIT + 16000, false},
        {2 * CONTROL_LINE_LIMIT, false},
    };
    Client client(socket_path());
    int value = 0;
    for (const Case& c : cases) {
        // Each case writes another value: a refused write then leaves the earlier one in place,
        // and read8 cannot match by chance. After the first case 2000 holds 1, and the second
        // case's 2 must not appear.
        ++value;
        const std::string head =
            R"({"cmd":"write","address":8192,"bytes":[)" + std::to_string(value) + "]";
        // The spaces go before the closing brace, where JSON allows them, so the request is valid
        // at any length and only its size can refuse it. Head, spaces and brace add up to c.length
        // exactly.
        const std::string line = head + std::string(c.length - head.size() - 1, ' ') + "}";
        const std::string answer = client.ask(line);
        if (c.carried_out) {
            EXPECT_EQ(answer, R"({"ok":true})") << c.length;
        } else {
            EXPECT_EQ(answer, R"({"ok":false,"error":"a request longer than 65536 bytes"})")
                << c.length;
        }
        EXPECT_EQ(read8(0x2000) == value, c.carried_out) << c.length;
        // The answer with its own id shows that one error was sent for the long line, not two, and
        // that no rest of it was taken for a request.
        EXPECT_EQ(client.ask(R"({"cmd":"pause","id":1})"), R"({"ok":true,"id":1})")
            << c.length << ": the next line is read";
    }
}

TEST_F(Control, AClientThatHasGoneFreesItsPlaceForTheNext) {
    // Connect, one request, close: one after the other, each served, whether
    // it waited for its answer or not.
    for (int i = 0; i < 6; ++i) {
        // Each client is gone at the end of its turn, perhaps before the server has noticed. The
        // next one must not be turned away as a second client at that moment.
        Client client(socket_path());
        ASSERT_TRUE(client.connected());
        const std::string request = R"({"cmd":"write","address":)" + std::to_string(0x2000 + i) +
                                    R"(,"bytes":[)" + std::to_string(i + 1) + "]}";
        // The odd clients wait for their answer; the even ones write and close at once. Their
        // bytes are still in the socket after the close, and the server has to read and carry them
        // out before it lets the client go.
        if (i % 2) {
            EXPECT_EQ(client.ask(request), R"({"ok":true})") << i;
        } else {
            client.send(request + "\n");
        }
    }
    Client last(socket_path());
    // Each client wrote to an address of its own, so the six bytes in a row show that none of the
    // requests was lost.
    EXPECT_EQ(last.ask(R"({"cmd":"read","address":8192,"length":6})"),
              R"({"ok":true,"address":8192,"bytes":[1,2,3,4,5,6]})");
}

TEST_F(Control, AClientThatStopsWritingGetsEveryAnswerThenTheEnd) {
    Client client(socket_path());
    client.send(R"({"cmd":"save","file":"half.sav","id":1})"
                "\n"
                R"({"cmd":"run","frames":3,"id":2})"
                "\n"
                R"({"cmd":"pause","id":3})"
                "\n");
    // The end of the input reaches the server while requests still wait. It must not be taken for
    // a client that went away, which would end the run in the middle and leave the answers unsent.
    client.shut_writes();
    EXPECT_EQ(client.answer(), R"({"ok":true,"file":"half.sav","id":1})");
    EXPECT_TRUE(fs::exists("half.sav"));
    EXPECT_EQ(client.answer(), R"({"ok":true,"frames":3,"id":2})");
    EXPECT_EQ(client.answer(), R"({"ok":true,"id":3})");
    // No fourth answer is due; the turns are there to reach the end of the stream, which closed()
    // then reports.
    EXPECT_EQ(client.answer(5), "");
    EXPECT_TRUE(client.closed()) << "closed once every answer is sent";
    Client next(socket_path());
    EXPECT_EQ(next.ask(R"({"cmd":"pause"})"), R"({"ok":true})");
}

TEST_F(Control, ATraceRefusedLeavesTheOneUnderWayAndOneThatFailedSaysSo) {
    // A folder's name cannot be opened for writing, which gives a trace that fails at its start.
    fs::create_directory("folder");
    Client client(socket_path());
    EXPECT_EQ(client.ask(R"({"cmd":"trace","file":"t.txt"})"), R"({"ok":true})");
    EXPECT_EQ(client.ask(R"({"cmd":"trace","file":"folder"})"),
              R"({"ok":false,"error":"cannot write folder: Is a directory"})");
    // The new file has to be opened before the old trace is given up; otherwise a wrong name would
    // cost the user the trace that was running.
    EXPECT_TRUE(tracing()) << "the trace under way goes on";
    EXPECT_EQ(client.ask(R"({"cmd":"run","frames":2})"), R"({"ok":true,"frames":2})");
    const std::string stopped = client.ask(R"({"cmd":"trace"})");
    const std::string text = read_text("t.txt");
    // The file has one line more than the answer counts, hence the -1.
    const auto lines = std::count(text.begin(), text.end(), '\n') - 1;
    EXPECT_GT(lines, 0);
    EXPECT_EQ(stopped, R"({"ok":true,"lines":)" + std::to_string(lines) + "}");

    // A full disk: the answer says the trace failed, and how many whole
    // lines the file holds (it ends mid-line).
    {
        // Stands in for a full disk: writes past 64 KB fail. The limit holds only inside this
        // block, so the request that asks for the result is made without it.
        FileSizeLimit limit(64 * 1024);
        EXPECT_EQ(client.ask(R"({"cmd":"trace","file":"full.txt"})"), R"({"ok":true})");
        // The captured text is thrown away: it only keeps what the failing run prints out of the
        // test's output.
        testing::internal::CaptureStderr();
        // The run itself succeeds: a trace that can no longer be written does not stop the
        // machine.
        EXPECT_EQ(client.ask(R"({"cmd":"run","frames":20})"), R"({"ok":true,"frames":20})");
        testing::internal::GetCapturedStderr();
    }
    // The failed trace has ended by itself, yet its result is kept until a "trace" without a file
    // asks for it.
    EXPECT_FALSE(tracing());
    const std::string full = read_text("full.txt");
    // Only newlines are counted, so the piece of a line at the end of the file is left out, as it
    // must be in the answer.
    const auto whole = std::count(full.begin(), full.end(), '\n') - 1;
    EXPECT_GT(whole, 0);
    const std::string failed = R"({"ok":false,"error":"cannot write full.txt: File too large",)"
                               R"("lines":)" +
                               std::to_string(whole) + "}";
    EXPECT_EQ(client.ask(R"({"cmd":"trace"})"), failed);
}

TEST_F(Control, EveryRequestThatNamesAFileRefusesANul) {
    dir.write("a", {1, 2, 3});
    // Requests that read use "a", which exists, so a name cut short would find a file. Those that
    // write use "b", which does not, so a cut name would show as a new file.
    const char* const requests[] = {
        R"({"cmd":"insert","file":"a\u0000zzz"})",    R"({"cmd":"screenshot","file":"b\u0000zzz"})",
        R"({"cmd":"save","file":"b\u0000zzz"})",      R"({"cmd":"load","file":"a\u0000zzz"})",
        R"({"cmd":"trace","file":"b\u0000zzz"})",     R"({"cmd":"binary","file":"a\u0000zzz"})",
        R"({"cmd":"cartridge","file":"a\u0000zzz"})",
    };
    Client client(socket_path());
    for (const char* request : requests) {
        const std::string answer = client.ask(request);
        // The prefix "file: " is the refusal of the field itself. An error met later, when opening
        // or reading, would not do.
        EXPECT_EQ(answer.rfind(R"({"ok":false,"error":"file: )", 0), 0u)
            << request << " -> " << answer;
    }
    EXPECT_NE(tape_name(), "a");
    EXPECT_FALSE(tracing());
    EXPECT_FALSE(fs::exists("b"));
}

// Binaries run and cartridges plugged in from the socket, on the free ROM;
// a file refused leaves the machine as it was.
TEST_F(Control, RunsBinariesAndPlugsCartridgesIn) {
    // Takes the place of the ROM that SetUp started the machine with, as the binaries and
    // cartridges need another one.
    ASSERT_TRUE(load_rom_file(DEMO_ROM));
    write_trap_sites();
    dir.write("demo.bin", {0x00, 0x00, 0x01, 0x60, 0x00, 0x39, 0xFF, 0x00, 0x00, 0x60, 0x00});
    // The beginning of demo.bin without its end, so the loader gets through the data and finds no
    // end block.
    dir.write("noend.bin", {0x00, 0x00, 0x01, 0x60, 0x00, 0x39});
    fs::copy_file(CARTRIDGE_IMAGE, dir.file("jeu.m5"));
    dir.write("small.m5", std::vector<unsigned char>(100, 0));
    struct Case {
        const char* request;
        const char* answer;
        bool (*holds)();
    };
    // Again the order counts: a refused binary must leave PC at 6000 (24576) from the good one,
    // and a refused cartridge must leave the first one in. The cartridge's entry, 45056, is B000.
    // After the removal B000 reads 0, and a second removal finds nothing to take out. One answer
    // needs the j delimiter, since its text contains a parenthesis followed by a quote.
    const Case cases[] = {
        {R"({"cmd":"binary","file":"demo.bin"})", R"({"ok":true,"exec":24576})",
         [] { return PC == 0x6000 && read16(S) == CONSOLE_RETURN && read8(0x6000) == 0x39; }},
        {R"({"cmd":"binary","file":"noend.bin"})",
         R"j({"ok":false,"error":"noend.bin: no end block (FF 00 00 and the start address)"})j",
         [] { return PC == 0x6000; }},
        {R"({"cmd":"binary","file":"none.bin"})",
         R"({"ok":false,"error":"none.bin: No such file or directory"})", nullptr},
        {R"({"cmd":"binary","file":"demo.bin","remove":true})",
         R"({"ok":false,"error":"no field \"remove\" in this request"})", nullptr},
        {R"({"cmd":"cartridge","file":"jeu.m5"})", R"({"ok":true,"entry":45056})",
         [] { return cartridge_in() && read8(0xC000) == 0xC5; }},
        {R"({"cmd":"cartridge","file":"small.m5"})",
         R"({"ok":false,"error":"small.m5: a cartridge image is 4, 8 or 16 KB; this one is 100 bytes"})",
         [] { return cartridge_in() && read8(0xC000) == 0xC5; }},
        {R"({"cmd":"cartridge","remove":false})",
         R"({"ok":false,"error":"remove is true, or a file is given"})",
         [] { return cartridge_in(); }},
        {R"({"cmd":"cartridge","remove":true})", R"({"ok":true})",
         [] { return !cartridge_in() && read8(0xB000) == 0; }},
        {R"({"cmd":"cartridge","remove":true})", R"({"ok":false,"error":"no cartridge is in"})",
         nullptr},
        {R"({"cmd":"cartridge"})", R"({"ok":false,"error":"the field \"file\" is needed"})",
         nullptr},
    };
    Client client(socket_path());
    ASSERT_TRUE(client.connected());
    for (const Case& c : cases) {
        EXPECT_EQ(client.ask(c.request), c.answer) << c.request;
        if (c.holds) { EXPECT_TRUE(c.holds()) << c.request; }
    }
}

// File names are counted in bytes, and 255 is the usual most for one name. If a save goes through
// a temporary file, a name near that length leaves no room for a longer one beside it, which is
// why several long lengths are tried and not just the last.
TEST_F(Control, SavesAndScreenshotsUnderEveryNameItTakes) {
    std::string accented;
    // An é takes two bytes in UTF-8: 127 of them are 254, and the "s" added below makes 255.
    for (int i = 0; i < 127; ++i) accented += "é";
    const std::string names[] = {
        "s",
        std::string(200, 's'),
        std::string(231, 's'),
        std::string(232, 's'),
        std::string(237, 's'),
        std::string(255, 's'),
        accented + "s", // 255 bytes
    };
    Client client(socket_path());
    for (const std::string& name : names) {
        // json_quote adds the quotes too, so the same text serves in the request and in the answer
        // expected.
        const std::string quoted = json_quote(name);
        EXPECT_EQ(client.ask(R"({"cmd":"save","file":)" + quoted + "}"),
                  R"({"ok":true,"file":)" + quoted + "}")
            << name.size();
        EXPECT_EQ(client.ask(R"({"cmd":"load","file":)" + quoted + "}"),
                  R"({"ok":true,"file":)" + quoted + "}")
            << name.size();
        // A screenshot does not overwrite a file, so it needs a name other than the save's but
        // just as long. The names end in a plain "s", so replacing one byte never cuts an é in
        // two.
        const std::string shot = json_quote(name.substr(0, name.size() - 1) + "p");
        EXPECT_EQ(client.ask(R"({"cmd":"screenshot","file":)" + shot + "}"),
                  R"({"ok":true,"file":)" + shot + "}")
            << name.size();
    }
    for (const std::string& name : dir.names())
        EXPECT_NE(name[0], '.') << name << ": no temporary is left";
    // One byte over the limit is refused as a bad name, before the file system is asked.
    EXPECT_EQ(
        client.ask(R"({"cmd":"save","file":")" + std::string(256, 's') + "\"}"),
        R"({"ok":false,"error":"file: a file name of the working folder (no '/') is needed"})");
}

TEST_F(Control, NoClientPressesTheEmulatorsOwnKeys) {
    // Each key is made an MO5 key's for the case, so that only its being the
    // emulator's own refuses it.
    constexpr size_t FREE_ENTRY = 0x22;
    // A key the emulator keeps for itself, with the Shift that makes it one where needed.
    struct Case {
        const char* name;
        std::vector<uint8_t> keys; // the last one is mapped
    };
    const Case cases[] = {
        {"Escape", {0x01}},
        {"F1", {0x3B}},
        {"F2", {0x3C}},
        {"F3", {0x3D}},
        {"F4", {0x3E}},
        {"F5", {0x3F}},
        {"F6", {0x40}},
        {"F7", {0x41}},
        {"F8", {0x42}},
        {"F9", {0x43}},
        {"F10", {0x44}},
        {"F11", {0x57}},
        {"F12", {0x58}},
        {"Pause", {0xC5}},
        {"Home", {0xC7}},
        {"Page Up", {0xC9}},
        {"Page Down", {0xD1}},
        {"Shift+Insert", {0x2A, 0xD2}},
        {"right Shift+Insert", {0x36, 0xD2}},
    };
    Client client(socket_path());
    for (const Case& c : cases) {
        // A key mapped to nothing would be refused as playing no MO5 key, and the test would pass
        // for the wrong reason.
        ftable[FREE_ENTRY] = c.keys.back();
        std::string list;
        // For Shift+Insert this gives "42,210".
        for (uint8_t k : c.keys) list += (list.empty() ? "" : ",") + std::to_string(k);
        const std::string answer = client.ask(R"({"cmd":"press","keys":[)" + list + "]}");
        // The error names the last key, the emulator's own, and not the Shift before it.
        EXPECT_EQ(answer, R"({"ok":false,"error":"the PC key )" + std::to_string(c.keys.back()) +
                              R"( is the emulator's own"})")
            << c.name;
        // The request is refused whole: a Shift listed before the bad key must not stay down.
        for (uint8_t k : c.keys) EXPECT_FALSE(KEYstate[k]) << c.name;
    }
    // Insert alone plays the MO5 key it is mapped to; with a Shift the
    // client holds, it is the paste key again.
    ftable[FREE_ENTRY] = 0xD2;
    EXPECT_EQ(client.ask(R"({"cmd":"press","keys":[210]})"), R"({"ok":true})");
    EXPECT_TRUE(KEYstate[0xD2]);
    // Let go first, so that the check at the end looks at a new press and not at this one.
    EXPECT_EQ(client.ask(R"({"cmd":"release","keys":[210]})"), R"({"ok":true})");
    EXPECT_EQ(client.ask(R"({"cmd":"press","keys":[42]})"), R"({"ok":true})");
    // The Shift came in an earlier request: the check has to take in the keys already held, not
    // just those of the line it reads.
    EXPECT_EQ(client.ask(R"({"cmd":"press","keys":[210]})"),
              R"({"ok":false,"error":"the PC key 210 is the emulator's own"})");
    EXPECT_FALSE(KEYstate[0xD2]);
}

namespace {

// The hands that can hold a PC key: the user at the keyboard, type-in and
// the socket's client.
enum class Hand { Keyboard, TypeIn, Socket };
// Names for the failure messages, which tell the order tried and the hand that had just let go.
const char* hand_name(Hand hand) {
    return hand == Hand::Keyboard ? "keyboard" : hand == Hand::TypeIn ? "type-in" : "socket";
}
constexpr uint8_t KEY_N = 0x31; // MO5 key 0, N

// The answer the ROM's scan reads for key 0: bit 7 of port B at 0 while it
// is down.
bool mo5_sees_n() {
    // Bit 2 of the PIA's control register chooses what the port's address reaches: the port itself
    // when set, the direction register when clear. Without it the next two accesses could miss the
    // keyboard. The writes go through write8, as the ROM's would.
    write8(CONTROL_B, CRB | 0x04);
    write8(PORT_B, 0x00);
    return (read8(PORT_B) & 0x80) == 0;
}

} // namespace

// One PC key held by three hands at once is let go only when the last of
// them lets go, in every order; the table and the answer the ROM reads agree.
TEST_F(Control, AKeyHeldByThreeHandsIsLetGoWithTheLast) {
    // next_permutation starts from the sorted order, the enum's own, and returns false after the
    // last one, so the loop goes through the six orders. Started from another order it would miss
    // some.
    std::vector<Hand> order = {Hand::Keyboard, Hand::TypeIn, Hand::Socket};
    Client client(socket_path());
    do {
        std::string name;
        for (Hand h : order) name += std::string(name.empty() ? "" : ", ") + hand_name(h);
        SCOPED_TRACE("let go by " + name);
        // Type-in first: it does not start a character beside the user's keys.
        ASSERT_EQ(type_text("N"), 0);
        // Starts the character, so type-in now holds the key.
        type_frame();
        ASSERT_TRUE(mo5_sees_n()) << "typed";
        headless::queue_key_event(KEY_N, true);
        platform::pump_events();
        // 49 is KEY_N, which all three now hold.
        ASSERT_EQ(client.ask(R"({"cmd":"press","keys":[49]})"), R"({"ok":true})");
        for (size_t i = 0; i < order.size(); ++i) {
            switch (order[i]) {
            case Hand::Keyboard:
                headless::queue_key_event(KEY_N, false);
                platform::pump_events();
                break;
            case Hand::TypeIn:
                // The character is held for its frames, then let go.
                for (int f = 0; f < TYPE_HOLD_FRAMES; ++f) type_frame();
                break;
            case Hand::Socket:
                ASSERT_EQ(client.ask(R"({"cmd":"release","keys":[49]})"), R"({"ok":true})");
                break;
            }
            const bool last = i + 1 == order.size();
            // Both views are checked at every step: the table of PC keys, and the answer that the
            // MO5 gets through the PIA. The key must stay down after the first two hands and be up
            // after the third.
            EXPECT_EQ(KEYstate[KEY_N] != 0, !last) << "after the " << hand_name(order[i]);
            EXPECT_EQ(mo5_sees_n(), !last) << "after the " << hand_name(order[i]);
        }
        // Leaves type-in with nothing under way before the next order types its N.
        stop_typing();
    } while (std::next_permutation(order.begin(), order.end()));
}

// After a state is loaded, or the machine goes back in time, the keys are
// those the hands hold now, whatever the state held: a key held now stays
// held, and its hand can still let it go; one held then only is up.
TEST_F(Control, KeysAfterALoadOrARewindAreThoseTheHandsHoldNow) {
    // Who holds the key at the moment the state comes back. In the cases where it was also held
    // then, that was by the keyboard.
    enum class Hold { Nobody, Keyboard, Socket };
    struct Case {
        const char* name;
        bool rewind; // or a state loaded
        bool held_then;
        Hold now;
    };
    const Case cases[] = {
        {"load: held then only", false, true, Hold::Nobody},
        {"load: held by the keyboard now", false, false, Hold::Keyboard},
        {"load: held by the socket now", false, false, Hold::Socket},
        {"load: held then and by the socket now", false, true, Hold::Socket},
        {"rewind: held then only", true, true, Hold::Nobody},
        {"rewind: held by the keyboard now", true, false, Hold::Keyboard},
        {"rewind: held by the socket now", true, false, Hold::Socket},
        {"rewind: held then and by the keyboard now", true, true, Hold::Keyboard},
    };
    Client client(socket_path());
    // Presses or lets go through the same path as the real hand: a host key event, or a request on
    // the socket. For Nobody it does nothing, so the steps below need no case of their own.
    const auto hold = [&](Hold who, bool down) {
        if (who == Hold::Keyboard) {
            headless::queue_key_event(KEY_N, down);
            platform::pump_events();
        } else if (who == Hold::Socket) {
            EXPECT_EQ(client.ask(std::string(R"({"cmd":")") + (down ? "press" : "release") +
                                 R"(","keys":[49]})"),
                      R"({"ok":true})");
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mo5_sees_n(); // port B looks at key 0 in the state too
        // The key is down while the state is taken, so the state itself records it as held.
        if (c.held_then) hold(Hold::Keyboard, true);
        std::vector<uint8_t> state;
        if (c.rewind) {
            // Frames until one is kept: the state to go back to.
            do { keep_frame(); } while (machine_session.rewind.frames_since_kept != 0);
        } else {
            state = encode_state();
        }
        // Let go before the present hand presses, even when it is the keyboard again: the hold
        // that counts is a new one, made after the state was taken.
        if (c.held_then) hold(Hold::Keyboard, false);
        hold(c.now, true);
        if (c.rewind) {
            // Going back needs something to go back from, so one more frame is kept with the
            // present keys.
            keep_frame(); // a frame on from the kept state
            ASSERT_TRUE(step_back_in_time());
        } else {
            ASSERT_EQ(decode_state(state), StateStatus::Done);
        }
        const bool held_now = c.now != Hold::Nobody;
        // The result depends on c.now alone. A key down in the state and held by nobody would
        // otherwise stay stuck, with no hand left to let it go.
        EXPECT_EQ(KEYstate[KEY_N] != 0, held_now);
        EXPECT_EQ(mo5_sees_n(), held_now) << "the answer the ROM reads";
        // Shows that the hold was restored with its owner: one release is enough, and no second
        // hold has come in from the state.
        hold(c.now, false);
        EXPECT_FALSE(KEYstate[KEY_N]) << "let go by its hand";
        EXPECT_FALSE(mo5_sees_n()) << "let go by its hand";
    }
}

// The README's Python client, as it stands there, against the program
// itself: unseen on SDL's dummy drivers, and in a window under Xvfb.
TEST(ControlProgram, TheReadmesClientDrivesTheProgram) {
    // Without Python there is no client to run, so the test is skipped.
    if (!have_program("python3")) GTEST_SKIP() << "needs python3";
    struct Mode {
        const char* name;
        bool window;
    };
    for (const Mode mode : {Mode{"dummy", false}, Mode{"window", true}}) {
        // Missing window tools are a failure, not a skip, so that the windowed half cannot go
        // unnoticed; the dummy mode has already run by then.
        if (mode.window && !have_window_tools()) {
            ADD_FAILURE() << WINDOW_TOOLS_MISSING;
            continue;
        }
        // A new folder for each mode, so that a screenshot or status file from the first cannot
        // stand in for the second's.
        TempDir dir;
        fs::copy_file(DEMO_ROM, dir.file("mo5.rom"));
        // The paths are in single quotes for the shell, so that spaces in them do no harm.
        const std::string script = std::string("bash '") + KESTRANE_SOURCE_DIR +
                                   "/tests/tools/control_client_session.sh' '" + KESTRANE_BINARY +
                                   "' '" + KESTRANE_SOURCE_DIR "/README.md' '" + dir.path() + "'";
        // The timeout ends a program or client that hangs, and system() then returns something
        // other than 0. The -a lets xvfb-run look for a free display number, so that sessions side
        // by side do not collide.
        const std::string command =
            mode.window ? "timeout 120 xvfb-run -a -s '-screen 0 1400x900x24' " + script + " window"
                        : "timeout 120 " + script;
        ASSERT_EQ(std::system(command.c_str()), 0) << mode.name;
        const std::string printed = read_text(dir.file("client.txt"));
        // The client's exit status and the program's are read apart, each with its own output in
        // the message, so a failure shows which side it came from.
        EXPECT_EQ(read_text(dir.file("client-status")), "0\n") << mode.name << ": " << printed;
        EXPECT_EQ(read_text(dir.file("status")), "0\n")
            << mode.name << ": " << read_text(dir.file("err"));
        // 240 and 0 are the bytes F0 and 00, high one first: the demonstration ROM starts at F000.
        EXPECT_NE(printed.find("reset vector: [240, 0]\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find("screenshot: client.png\n"), std::string::npos) << printed;
        EXPECT_TRUE(fs::exists(dir.file("client.png"))) << mode.name;
        EXPECT_FALSE(fs::exists(dir.file("k.sock"))) << mode.name << ": removed at the end";
    }
}
