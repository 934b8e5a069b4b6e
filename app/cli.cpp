/*
 * Turns the program's argument strings into a filled Options value, and builds the help and
 * version texts. Parsing goes over the arguments once from left to right, each branch storing into
 * one Options field, and the checks between options run after that pass, so the order in which
 * flags are typed does not matter to them. Bad input leaves as std::invalid_argument whose message
 * names the flag, and no partly filled Options reaches the caller. Nothing here acts on the
 * options: help and version are only flags for the caller to look at. The sample count is worked
 * out from the finished Options, since its default depends on more than one of them.
 */
#include "app/cli.h"

#include <charconv>
#include <optional>
#include <stdexcept>

namespace haul::app {
namespace {

// The whole text must be one number: from_chars skips no leading spaces and accepts no plus sign,
// and for an unsigned T no minus sign either. Callers name T themselves, so that a literal minimum
// such as 0 does not make a 64-bit seed an int.
template <class T>
T ParseNumber(const std::string& flag, const std::string& text, T min) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Three refusals share one message: no number or one too large for T (ec), characters left
    // over ("12x" stops at the x, "1.5" at the point), and a value below the minimum. An empty
    // text fails through ec. The value is compared last, once it is known to have been parsed.
    if (ec != std::errc() || end != text.data() + text.size() || value < min)
        throw std::invalid_argument(flag + " expects a number of at least " + std::to_string(min) +
                                    ", got \"" + text + "\"");
    return value;
}

// Inclusive upper bound for --msaa: 16 passes, 17 is refused.
constexpr int kMaxMultisamples = 16;
// Below 3 the engine's clamp of a long frame (a third of a second) would hold the clock back.
constexpr int kMinHeadlessFps = 3, kMaxHeadlessFps = 1000;

}  // namespace

// Also the source of the manual page (haul.6, made from it by help2man at build time): the headings ending
// in ':' become its sections.
std::string Usage() {
    // Adjacent literals join into one string, so each line needs its own \n. The numbers are typed
    // by hand: the --fps range, the default of 4 samples and the 720x1280 size have to be changed
    // here whenever the constants or the Options defaults change.
    return "Usage: haul [OPTION]...\n"
           "Plays Haul, a 3D game of short levels: drag the free end of your rope onto your leader, pull your\n"
           "crowd through the gates that multiply, add or subtract, and let the bigger crowd win the fight.\n"
           "Without options the game opens a window at the level where you left off; --headless plays\n"
           "without one, on a fixed clock, for checks, recordings and pictures.\n"
           "\n"
           "Options:\n"
           "  --headless            no window; fixed clock (1/60 s per frame)\n"
           "  --fps N               with --headless: N frames a simulated second (3 to 1000), as a slow or\n"
           "                        fast device would run the game\n"
           "  --scene N             start at build scene N instead of the boot scene\n"
           "  --scene-file FILE     run one scene file outside the build list\n"
           "  --input FILE          scripted input (JSON: pointer, key and pad events stamped in\n"
           "                        frames or seconds)\n"
           "  --autopilot           play by itself\n"
           "  --frames N            stop after N frames\n"
           "  --until COND          stop at the level's finish, the first scene change, or quit\n"
           "                        (finish, scene-change, quit)\n"
           "  --levels K            with --autopilot: play K levels in a row (a lost one counts)\n"
           "  --route-dir DIR       with --autopilot: play each level's DIR/level<N>-win.json\n"
           "  --random-route SEED   with --autopilot: drag through random points of the field\n"
           "  --record-input FILE   write the run's pointer, key and pad input as an --input script in\n"
           "                        seconds\n"
           "  --report FILE|-       write a JSON report of the run\n"
           "  --screenshot FILE     write a PNG of frame --at-frame N\n"
           "  --at-frame N          the frame --screenshot takes (default 1)\n"
           "  --window-size WxH     window (or offscreen) size in pixels; headless 720x1280, a window fits\n"
           "                        the screen at 9:16 unless told\n"
           "  --data-dir DIR        prefs, save file, analytics logs and the window's place (default:\n"
           "                        $HAUL_DATA_DIR, else $XDG_DATA_HOME/haul, else ~/.local/share/haul)\n"
           "  --content-dir DIR     the game's content (default: $HAUL_CONTENT_DIR, else ../share/haul\n"
           "                        from the executable's folder)\n"
           "  --strings FILE        the texts the player reads, from FILE (a translation) instead of\n"
           "                        the content's strings.json\n"
           "  --seed S              seed of every random draw\n"
           "  --msaa N              N samples a pixel (default 4 in a window, none offscreen or for a\n"
           "                        screenshot)\n"
           "  --help                print this help and stop\n"
           "  --version             print the version and stop\n"
           "\n"
           "A value goes after its option or after \"=\": --frames 5, --frames=5.\n"
           "\n"
           "Keys and game pads:\n"
           "  mouse or touch        press on the blue rope end and drag it onto your leader; tap to start\n"
           "  arrows, WASD, stick   move the rope end: the first press (or a stick pushed past 0.3) takes\n"
           "                        it, 0.3 s without one lets it go\n"
           "  Enter, Space, pad A   press the focused button (start, next, replay, the settings' switches)\n"
           "  Tab, arrows, d-pad    move the focus, shown by a ring, while a panel shows; Tab also between\n"
           "                        the settings and restart buttons while you play\n"
           "  Escape, pad B         close the settings panel; Escape with no panel open quits\n"
           "  F11, Alt+Enter        switch fullscreen\n"
           "The game pauses while its window has no focus or is minimised.\n"
           "\n"
           "Exit status:\n"
           "  0                     done\n"
           "  2                     bad arguments, bad content or input (the message names the file and\n"
           "                        the problem), or no display for a window\n"
           "  3                     cut short before what was asked (a frame cap, a screenshot frame past\n"
           "                        the run's end)\n"
           "  130, 143              a headless run stopped by Ctrl+C (SIGINT) or SIGTERM, at the end of its\n"
           "                        frame, with the progress and the report written\n"
           "\n"
           "Environment:\n"
           "  HAUL_DATA_DIR         the data dir, unless --data-dir names one\n"
           "  HAUL_CONTENT_DIR      the content, unless --content-dir names it\n"
           "  XDG_DATA_HOME         where the data dir goes (haul/ below it); a relative value is ignored\n"
           "  XDG_CONFIG_HOME       where window.json goes (haul/ below it), unless a data dir is named;\n"
           "                        a relative value is ignored\n"
           "  DISPLAY               the X display a window opens on (or WAYLAND_DISPLAY)\n"
           "\n"
           "Files:\n"
           "  DATA/prefs.json       progress and settings (DATA: the data dir)\n"
           "  DATA/sdk-calls.jsonl  what the game told its analytics, haptics and other SDKs\n"
           "  CONFIG/window.json    the window's size, place and fullscreen (CONFIG: $XDG_CONFIG_HOME/haul,\n"
           "                        else ~/.config/haul; the data dir when one is named)\n"
           "  PREFIX/share/haul     the game's content, beside PREFIX/bin/haul\n";
}

int MultisampleCount(const Options& options) {
    constexpr int kWindowSamples = 4;
    // This tests whether a value was given, not whether it is nonzero, so --msaa 0 turns
    // multisampling off in a window too instead of falling back to 4.
    if (options.msaa) return *options.msaa;
    // The condition covers both cases: either --headless or a screenshot file gives 0, even when
    // the screenshot is taken from a window.
    return options.headless || !options.screenshotFile.empty() ? 0 : kWindowSamples;
}

std::string VersionText() {
    // The std::string comes first so that + joins text; HAUL_VERSION has to be something a
    // std::string can append, such as a string literal.
    return std::string("haul ") + HAUL_VERSION;
}

// Expects the arguments without the program's name, which would be refused as unknown. An option
// given twice keeps its last value: --frames 5 --frames 9 stops after 9. An empty list returns the
// defaults.
Options ParseArguments(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        // "--name=value" is "--name" with its value attached.
        std::string a = args[i];
        std::optional<std::string> attached;
        // Only the first "=" splits, so --input=a=b.json names the file a=b.json. The short -h is
        // never split, and -h=1 ends as an unknown argument.
        if (const size_t eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
            // Copied before the resize below, which cuts the value off and leaves the bare flag
            // name for the comparisons.
            attached = a.substr(eq + 1);
            a.resize(eq);
        }
        bool valueTaken = false;
        // Call this at most once per option: without an attached value it moves the loop's own
        // index, and a second call would swallow another argument. The next argument is taken
        // whatever it looks like, which is how "--report -" gets its dash.
        auto value = [&]() -> std::string {
            valueTaken = true;
            if (attached) return *attached;
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fps") {
            o.headlessFps = ParseNumber<int>(a, value(), kMinHeadlessFps);
            // ParseNumber checks only the lower bound, so the upper one is checked here; 1000
            // itself is allowed.
            if (*o.headlessFps > kMaxHeadlessFps)
                throw std::invalid_argument("--fps expects at most " + std::to_string(kMaxHeadlessFps) +
                                            " frames a second, got " + std::to_string(*o.headlessFps));
        } else if (a == "--scene") {
            // Scene 0 is a valid choice; the optional keeps it apart from no --scene at all.
            o.scene = ParseNumber<int>(a, value(), 0);
        } else if (a == "--scene-file") {
            o.sceneFile = value();
        } else if (a == "--input") {
            o.inputFile = value();
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--route-dir") {
            o.routeDir = value();
        } else if (a == "--random-route") {
            o.randomRoute = ParseNumber<uint64_t>(a, value(), 0);
        } else if (a == "--record-input") {
            o.recordInputFile = value();
        } else if (a == "--frames") {
            o.frames = ParseNumber<uint64_t>(a, value(), 1);
        } else if (a == "--until") {
            // Kept in a variable because the text is needed for several comparisons and for the
            // message, while value() may be called only once.
            const std::string v = value();
            if (v == "finish")
                o.until = UntilCondition::Finish;
            else if (v == "scene-change")
                o.until = UntilCondition::SceneChange;
            else if (v == "quit")
                o.until = UntilCondition::Quit;
            else
                throw std::invalid_argument("--until expects finish, scene-change or quit, got \"" + v +
                                            "\"");
        } else if (a == "--levels") {
            o.levels = ParseNumber<int>(a, value(), 1);
        } else if (a == "--report") {
            o.reportFile = value();
        } else if (a == "--screenshot") {
            o.screenshotFile = value();
        } else if (a == "--at-frame") {
            o.screenshotFrame = ParseNumber<uint64_t>(a, value(), 1);
        } else if (a == "--window-size") {
            const std::string v = value();
            // "720x1280" splits at index 3 into 720 and 1280. With a second x, as in "720x1280x2",
            // the height text is "1280x2" and ParseNumber refuses it; a missing side is an empty
            // text and fails the same way. Each side must be at least 16.
            size_t x = v.find('x');
            if (x == std::string::npos)
                throw std::invalid_argument("--window-size expects WxH, got \"" + v + "\"");
            o.windowWidth = ParseNumber<int>(a, v.substr(0, x), 16);
            o.windowHeight = ParseNumber<int>(a, v.substr(x + 1), 16);
            // Lets a size of 720x1280 that was asked for be told from the same numbers standing as
            // defaults.
            o.windowSizeGiven = true;
        } else if (a == "--data-dir") {
            o.dataDir = value();
        } else if (a == "--content-dir") {
            o.contentDir = value();
        } else if (a == "--strings") {
            o.stringsFile = value();
        } else if (a == "--seed") {
            o.seed = ParseNumber<uint64_t>(a, value(), 0);
        } else if (a == "--msaa") {
            o.msaa = ParseNumber<int>(a, value(), 0);
            if (*o.msaa > kMaxMultisamples)
                throw std::invalid_argument("--msaa expects at most " + std::to_string(kMaxMultisamples) +
                                            " samples, got " + std::to_string(*o.msaa));
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument beside --help still throws.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            // Quotes the argument as typed, with any "=value", since a has already been cut. The
            // index still points at it because this branch never calls value().
            throw std::invalid_argument("unknown argument \"" + args[i] + "\"");
        }
        // Catches a value on a plain switch, such as --headless=1. It has to come after the
        // branches, as only they show whether the option takes a value.
        if (attached && !valueTaken) throw std::invalid_argument(a + " takes no value");
    }
    // Tests presence, so --scene 0 conflicts with --scene-file as any other scene does.
    if (o.scene && !o.sceneFile.empty())
        throw std::invalid_argument("--scene and --scene-file exclude each other");
    if (o.frames && o.until != UntilCondition::None)
        throw std::invalid_argument("--frames and --until exclude each other");
    if (o.headlessFps && !o.headless) throw std::invalid_argument("--fps needs --headless");
    // An explicit --levels 1 equals the default and passes without --autopilot.
    if (o.levels > 1 && !o.autopilot) throw std::invalid_argument("--levels needs --autopilot");
    if (!o.inputFile.empty() && o.autopilot)
        throw std::invalid_argument("--input and --autopilot exclude each other");
    // Presence counts for the seed as well: --random-route 0 is a real seed and needs --autopilot.
    if ((!o.routeDir.empty() || o.randomRoute) && !o.autopilot)
        throw std::invalid_argument("--route-dir and --random-route need --autopilot");
    // In the autopilot, a level whose script is loaded skips the drag phases, so a seed would have
    // no say there.
    if (!o.routeDir.empty() && o.randomRoute)
        throw std::invalid_argument("--route-dir and --random-route exclude each other");
    return o;
}

}  // namespace haul::app
