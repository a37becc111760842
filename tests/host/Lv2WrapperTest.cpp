// The LV2 library driven through its C interface the way the smallest hosts drive it (lilv's
// command-line tools, embedded hosts): no framework in between, only the features each case
// offers, control ports found by symbol in the bundle's own description.
#include <gtest/gtest.h>

#include "HostedPlugin.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
    // Sample rate passed to instantiate and used to generate the test sines.
    constexpr double rate = 48000.0;

    // Implements the URID map feature: each URI gets its 1-based position in uris, a repeated URI
    // gets the same id, and 0 is never handed out. For example, mapping "a", then "b", then "a"
    // again gives 1, 2 and 1.
    struct UridMap
    {
        std::vector<std::string> uris;
        LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                                  auto& self = *static_cast<UridMap*> (h);
                                  for (size_t i = 0; i < self.uris.size(); ++i)
                                      if (self.uris[i] == uri)
                                          return (LV2_URID) i + 1;
                                  self.uris.emplace_back (uri);
                                  return (LV2_URID) self.uris.size();
                              } };
        // Goes through the same callback that the plug-in calls, so ids the test builds match the
        // ones the plug-in sees.
        LV2_URID map (const char* uri) { return feature.map (this, uri); }
    };

    // The bundle's ports as its description declares them: symbol -> index and default.
    struct PortTable
    {
        std::map<std::string, uint32_t> index;
        std::map<std::string, float> defaults;
        uint32_t count = 0;

        // Splitting dsp.ttl on brackets gives one token per bracketed block, and blocks that lack
        // either an index or a symbol are skipped.
        static PortTable read()
        {
            const auto ttl = builtLv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
            PortTable table;

            // One port a block between brackets.
            for (const auto& block : juce::StringArray::fromTokens (ttl, "[]", ""))
            {
                if (! block.contains ("lv2:index ") || ! block.contains ("lv2:symbol \""))
                    continue;

                const auto symbol = block.fromFirstOccurrenceOf ("lv2:symbol \"", false, false).upToFirstOccurrenceOf ("\"", false, false).toStdString();
                table.index[symbol] = (uint32_t) block.fromFirstOccurrenceOf ("lv2:index ", false, false).getIntValue();
                // count is the highest index plus one, so gaps in the indices still leave a slot
                // for every port; indices 0 to 55 give 56.
                table.count = std::max (table.count, table.index[symbol] + 1);

                // Ports without a default keep the 0 that Instance starts them at.
                if (block.contains ("lv2:default "))
                    table.defaults[symbol] = block.fromFirstOccurrenceOf ("lv2:default ", false, false).getFloatValue();
            }

            return table;
        }
    };

    class Library
    {
    public:
        Library()
        {
            const auto path = builtLv2Bundle().getChildFile ("libCalvetra.so").getFullPathName();
            // RTLD_NOW resolves every symbol at load, and RTLD_LOCAL keeps the library's symbols
            // out of the global namespace.
            handle = dlopen (path.toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

            if (handle != nullptr)
            {
                // Only descriptor index 0 is taken; both pointers stay null if the library or the
                // symbol is missing, and SetUp asserts on the plug-in descriptor.
                if (auto* entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (handle, "lv2_descriptor")))
                    descriptor = entry (0);

                if (auto* entry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (handle, "lv2ui_descriptor")))
                    uiDescriptor = entry (0);
            }
        }

        ~Library()
        {
            if (handle != nullptr)
                dlclose (handle);
        }

        const LV2_Descriptor* descriptor = nullptr;
        const LV2UI_Descriptor* uiDescriptor = nullptr;

    private:
        void* handle = nullptr;
    };

    // One instance with every port connected to a buffer of its own, controls at their defaults.
    class Instance
    {
    public:
        // Every port, audio ports included, is first connected to its own float in controls, so
        // the plug-in never sees an unconnected port before run connects real audio buffers.
        Instance (const Library& library, const PortTable& ports, const LV2_Feature* const* features)
            : lib (library),
              table (ports),
              controls (ports.count, 0.0f)
        {
            for (const auto& [symbol, value] : table.defaults)
                controls[table.index.at (symbol)] = value;

            // A null handle means the plug-in refused the features offered, and ok() reports that;
            // in that case nothing is connected or activated.
            handle = lib.descriptor->instantiate (lib.descriptor, rate, builtLv2Bundle().getFullPathName().toRawUTF8(), features);

            if (handle == nullptr)
                return;

            for (uint32_t p = 0; p < table.count; ++p)
                lib.descriptor->connect_port (handle, p, &controls[p]);

            // Activation comes only after every port is connected.
            lib.descriptor->activate (handle);
        }

        ~Instance()
        {
            if (handle != nullptr)
            {
                // deactivate must precede cleanup, mirroring activate in the constructor.
                lib.descriptor->deactivate (handle);
                lib.descriptor->cleanup (handle);
            }
        }

        bool ok() const { return handle != nullptr; }
        // Returns a reference into the buffer connected to the port, so a write takes effect at
        // the next run, and output ports such as latency can be read the same way.
        float& control (const std::string& symbol) { return controls[table.index.at (symbol)]; }

        // Runs the two sines of the host tests (one per side) through in blocks; returns the
        // output of the last block.
        std::vector<std::vector<float>> run (int numBlocks, int blockSize)
        {
            std::vector<std::vector<float>> in (2, std::vector<float> ((size_t) blockSize));
            std::vector<std::vector<float>> out (2, std::vector<float> ((size_t) blockSize));

            // The audio ports are reconnected to this call's buffers every time, replacing the
            // earlier connection to controls or to a previous call's vectors.
            lib.descriptor->connect_port (handle, table.index.at ("audio_in_1"), in[0].data());
            lib.descriptor->connect_port (handle, table.index.at ("audio_in_2"), in[1].data());
            lib.descriptor->connect_port (handle, table.index.at ("audio_out_1"), out[0].data());
            lib.descriptor->connect_port (handle, table.index.at ("audio_out_2"), out[1].data());

            for (int b = 0; b < numBlocks; ++b)
            {
                // position keeps counting across calls, so the sines continue without a jump
                // between runs; the left side is 440 Hz, the right 1320 Hz, both at amplitude 0.5.
                for (int i = 0; i < blockSize; ++i, ++position)
                {
                    in[0][(size_t) i] = 0.5f * (float) std::sin (2.0 * M_PI * 440.0 * position / rate);
                    in[1][(size_t) i] = 0.5f * (float) std::sin (2.0 * M_PI * 1320.0 * position / rate);
                }

                lib.descriptor->run (handle, (uint32_t) blockSize);
            }

            // Kept so the bypass check can compare the last block's output with exactly the input
            // that produced it.
            lastInput = in;
            return out;
        }

        const void* extension (const char* uri) const { return lib.descriptor->extension_data (uri); }
        LV2_Handle get() const { return handle; }

        std::vector<std::vector<float>> lastInput;

    private:
        const Library& lib;
        const PortTable& table;
        std::vector<float> controls;
        LV2_Handle handle = nullptr;
        long position = 0;
    };

    float maxDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        float d = 0.0f;
        for (size_t i = 0; i < a.size(); ++i)
            d = std::max (d, std::abs (a[i] - b[i]));
        return d;
    }

    float peak (const std::vector<float>& a)
    {
        float p = 0.0f;
        for (auto v : a)
            p = std::max (p, std::abs (v));
        return p;
    }

    // A state as hosts keep it: one property, held as the plug-in stored it.
    struct StoredState
    {
        // Maps each key to the value's bytes and its type. The bytes are copied, so they outlive
        // the plug-in's buffer, and a repeated key overwrites the earlier entry.
        std::map<uint32_t, std::pair<std::string, uint32_t>> properties;

        static LV2_State_Status store (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
        {
            static_cast<StoredState*> (h)->properties[key] = { std::string (static_cast<const char*> (value), size), type };
            return LV2_STATE_SUCCESS;
        }

        // The pointer returned goes into the stored string and stays valid while the state lives
        // and is not changed; a missing key gives null. The flags are always reported as POD and
        // portable.
        static const void* retrieve (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
        {
            auto& props = static_cast<StoredState*> (h)->properties;
            const auto it = props.find (key);

            if (it == props.end())
                return nullptr;

            *size = it->second.first.size();
            *type = it->second.second;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return it->second.first.data();
        }
    };

    class Lv2Wrapper : public ::testing::Test
    {
    protected:
        // Members are built in order: the library is loaded and the ports read, then mapFeature
        // points at urids.feature, and mapOnly is the null-terminated list offering just that
        // feature.
        Library library;
        PortTable ports = PortTable::read();
        UridMap urids;
        LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
        const LV2_Feature* mapOnly[2] { &mapFeature, nullptr };

        void SetUp() override
        {
            ASSERT_NE (library.descriptor, nullptr) << "no lv2_descriptor in the bundle's library";
            // An assertion in SetUp ends the test before its body runs.
            ASSERT_EQ (ports.count, 56u) << "4 audio ports, 42 controls, latency and enabled, the 8 of the band section";
        }

        // Uses EXPECT rather than ASSERT so a value can still be returned; with no state interface
        // the returned state is empty.
        StoredState store (Instance& instance)
        {
            StoredState state;
            auto* iface = static_cast<const LV2_State_Interface*> (instance.extension (LV2_STATE__interface));
            EXPECT_NE (iface, nullptr);

            if (iface != nullptr)
                EXPECT_EQ (iface->save (instance.get(), StoredState::store, &state, 0, nullptr), LV2_STATE_SUCCESS);

            return state;
        }

        // An ASSERT failure here leaves only this helper, so callers go on running with the state
        // unrestored.
        void restore (Instance& instance, StoredState& state)
        {
            auto* iface = static_cast<const LV2_State_Interface*> (instance.extension (LV2_STATE__interface));
            ASSERT_NE (iface, nullptr);
            EXPECT_EQ (iface->restore (instance.get(), StoredState::retrieve, &state, 0, nullptr), LV2_STATE_SUCCESS);
        }
    };
}

TEST_F (Lv2Wrapper, RunsWithoutAnyHostFeatureAndTakesControlsBySymbol)
{
    // The feature list holds only the terminator.
    const LV2_Feature* none[] { nullptr };
    Instance instance (library, ports, none);
    ASSERT_TRUE (instance.ok()) << "the plug-in must not require any feature";

    // 40 blocks of 512 frames, that is 20480 frames of the two sines.
    auto out = instance.run (40, 512);
    EXPECT_GT (maxDifference (out[0], out[1]), 0.1f) << "left and right differ at the defaults";

    instance.control ("width") = 0.0f;
    out = instance.run (40, 512);
    EXPECT_LT (maxDifference (out[0], out[1]), 1.0e-5f) << "width 0 through its port makes it mono";

    instance.control ("enabled") = 0.0f;
    out = instance.run (2, 512);
    // Exact vector equality: a bypassed block must pass the input through sample for sample.
    EXPECT_EQ (out[0], instance.lastInput[0]) << "the host's bypass passes the input through";
    EXPECT_EQ (out[1], instance.lastInput[1]);
    EXPECT_EQ (instance.control ("latency"), 0.0f);
}

TEST_F (Lv2Wrapper, PortsLeftAloneNeverUndoARestoredState)
{
    Instance narrow (library, ports, mapOnly);
    ASSERT_TRUE (narrow.ok());
    narrow.control ("width") = 0.0f;
    narrow.control ("output") = 0.5f;
    // The ports are changed before save, so the stored state reflects width 0 and output 0.5.
    narrow.run (2, 512);
    auto state = store (narrow);
    // The whole state fits in exactly one property.
    ASSERT_EQ (state.properties.size(), 1u);

    // A host restoring an older session sets no port: the state alone decides.
    Instance restored (library, ports, mapOnly);
    ASSERT_TRUE (restored.ok());
    restored.run (2, 512);
    restore (restored, state);
    auto out = restored.run (40, 512);
    // Both instances have run 2 × 512 = 1024 frames by now, so this run feeds them the same
    // stretch of the sines.
    const auto expected = narrow.run (40, 512);
    EXPECT_LT (maxDifference (out[0], out[1]), 1.0e-5f) << "the restored width 0 holds against a port at its default";
    EXPECT_LT (maxDifference (out[0], expected[0]), 1.0e-4f) << "and so does the output gain 0.5";

    // A control the host really moves is handed over, back to the default too.
    restored.control ("width") = 2.0f;
    out = restored.run (40, 512);
    EXPECT_GT (maxDifference (out[0], out[1]), 0.1f);
    // 1.0 is width's default, so this checks that a move back to the default also reaches the
    // plug-in.
    restored.control ("width") = 1.0f;
    const auto atDefault = restored.run (40, 512);
    restored.control ("width") = 0.0f;
    out = restored.run (40, 512);
    EXPECT_GT (maxDifference (atDefault[0], atDefault[1]), 0.1f);
    EXPECT_LT (maxDifference (out[0], out[1]), 1.0e-5f);
}

TEST_F (Lv2Wrapper, LoadsTheStateTheEarlierLv2BuildSaved)
{
    // A state Ardour saved with the earlier LV2 build: Width 0, Output Gain 0.5.
    const auto ttl = juce::File (CALVETRA_NARROW_STATE).getChildFile ("state.ttl").loadFileAsString();
    // The payload is the quoted text after ":StateString> \"" in the saved session's state.ttl.
    const auto text = ttl.fromFirstOccurrenceOf (":StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
    ASSERT_TRUE (text.isNotEmpty());

    StoredState state;
    const auto key = urids.map ((expectedLv2Uri() + ":StateString").toRawUTF8());
    // The stored bytes include the terminating null, as an atom String body does, and are typed
    // with the mapped atom String URID.
    state.properties[key] = { text.toStdString() + '\0', urids.map (LV2_ATOM__String) };

    Instance instance (library, ports, mapOnly);
    Instance expected (library, ports, mapOnly);
    ASSERT_TRUE (instance.ok() && expected.ok());
    restore (instance, state);
    expected.control ("width") = 0.0f;
    expected.control ("output") = 0.5f;
    const auto out = instance.run (40, 512);
    const auto want = expected.run (40, 512);
    EXPECT_LT (maxDifference (out[0], out[1]), 1.0e-5f);
    EXPECT_LT (maxDifference (out[0], want[0]), 1.0e-4f);
    // A clear peak rules out passing the comparisons with silent output.
    EXPECT_GT (peak (out[0]), 0.05f);
}

TEST_F (Lv2Wrapper, LongBlocksAreCutToTheBoundTheHostGave)
{
    const int32_t bound = 64;
    // maxBlockLength 64 is given as an Int option, and the list ends with a zeroed entry.
    const LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &bound },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    // const_cast is needed because LV2_Feature carries its data as a non-const pointer.
    LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    const LV2_Feature* features[] { &mapFeature, &optionsFeature, nullptr };

    // Longer blocks than the bound, cut into pieces, sound as the same pieces handed over one by one.
    Instance whole (library, ports, features);
    Instance pieces (library, ports, features);
    ASSERT_TRUE (whole.ok() && pieces.ok());
    // A non-default width makes the two sides differ, so the comparison covers real processing.
    whole.control ("width") = pieces.control ("width") = 1.5f;

    std::vector<float> wholeOut, piecesOut;

    for (int round = 0; round < 8; ++round)
    {
        // Each round feeds one 1024-frame block to one instance and 16 blocks of 64 frames to the
        // other, the same 1024 frames.
        const auto a = whole.run (1, 1024);
        wholeOut.insert (wholeOut.end(), a[0].begin(), a[0].end());

        for (int p = 0; p < 16; ++p)
        {
            const auto b = pieces.run (1, 64);
            piecesOut.insert (piecesOut.end(), b[0].begin(), b[0].end());
        }
    }

    // 8 rounds × 1024 frames give 8192 samples on each side; the final check demands exact
    // equality.
    ASSERT_EQ (wholeOut.size(), piecesOut.size());
    EXPECT_EQ (wholeOut, piecesOut);
}

TEST_F (Lv2Wrapper, StateRoundTripsIntoAFreshInstance)
{
    Instance source (library, ports, mapOnly);
    ASSERT_TRUE (source.ok());
    source.control ("midside") = 1.0f;
    source.control ("sidevol") = 1.7f;
    source.control ("filtersel") = 1.0f;
    source.control ("leftphaselp") = 3000.0f;
    source.run (4, 512);
    auto state = store (source);

    Instance target (library, ports, mapOnly);
    ASSERT_TRUE (target.ok());
    // The target runs the same 4 blocks, so both are at frame 2048 and receive identical input
    // afterwards.
    target.run (4, 512);
    restore (target, state);

    // Same settings, the same signal: the same sound once both have settled.
    const auto a = source.run (60, 512);
    const auto b = target.run (60, 512);
    EXPECT_LT (maxDifference (a[0], b[0]), 1.0e-4f);
    EXPECT_LT (maxDifference (a[1], b[1]), 1.0e-4f);
}

// What a host hears from the window through its write function.
struct HostSide
{
    // Last value written to each port; write keeps only protocol 0 messages that carry one float.
    std::map<uint32_t, float> written;

    static void write (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        if (protocol == 0 && size == sizeof (float))
            static_cast<HostSide*> (controller)->written[port] = *static_cast<const float*> (buffer);
    }
};

TEST_F (Lv2Wrapper, WindowOpensAndClosesAgainAndAgainWhileAudioRuns)
{
    ASSERT_NE (library.uiDescriptor, nullptr) << "no lv2ui_descriptor in the bundle's library";

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr) << "the window test needs an X server";
    const WindowManagerNames windowManagerNames;

    const auto parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 400, 400, 0, 0, 0);
    XMapWindow (display, parent);
    // XFlush sends the create and map requests to the server so the parent exists before the UI is
    // placed in it.
    XFlush (display);

    Instance instance (library, ports, mapOnly);
    ASSERT_TRUE (instance.ok());
    instance.run (2, 512);

    HostSide host;
    LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (parent) };
    // Instance access hands the UI the running plug-in's handle directly.
    LV2_Feature instanceFeature { LV2_INSTANCE_ACCESS_URI, instance.get() };
    const LV2_Feature* features[] { &mapFeature, &parentFeature, &instanceFeature, nullptr };
    const auto* ui = library.uiDescriptor;
    const auto uri = expectedLv2Uri();
    const auto bundle = builtLv2Bundle().getFullPathName();

    for (int round = 0; round < 10; ++round)
    {
        host.written.clear();
        LV2UI_Widget widget = nullptr;
        // A fresh UI is instantiated each round and cleaned up at the end of the round, while the
        // same audio instance keeps running throughout.
        auto* handle = ui->instantiate (ui, uri.toRawUTF8(), bundle.toRawUTF8(), HostSide::write, &host, &widget, features);
        ASSERT_NE (handle, nullptr) << "round " << round;
        EXPECT_NE (widget, nullptr) << "round " << round;

        auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
        ASSERT_NE (idle, nullptr);

        // The host reports what its ports hold; the window then tells it whatever else it
        // cannot know, and only that.
        const float hostWidth = 1.0f;
        ui->port_event (handle, ports.index.at ("width"), sizeof (float), 0, &hostWidth);

        for (int tick = 0; tick < 5; ++tick)
        {
            // The idle interface returns 0 while the UI is still open.
            EXPECT_EQ (idle->idle (handle), 0);
            instance.run (1, 512);
            juce::Thread::sleep (5);
        }

        if (round == 0)
        {
            // Round 0 checks that the UI wrote every port except width, which the host had just
            // reported, and that output was written as 1.0.
            EXPECT_EQ (host.written.size(), (size_t) 49) << "every value but the one the host reported";
            EXPECT_EQ (host.written.count (ports.index.at ("width")), 0u);
            EXPECT_FLOAT_EQ (host.written[ports.index.at ("output")], 1.0f);
        }

        // The plug-in moves a value itself (the linked right filter follows the left one on
        // the audio thread): the window passes it on to the host's port.
        host.written.clear();
        // With linking on, moving leftphase should make the plug-in set rightphase itself, and the
        // UI should then write it to the host.
        instance.control ("linkf") = 1.0f;
        instance.control ("leftphase") = 1000.0f + 100.0f * (float) round;
        instance.run (2, 512);

        for (int tick = 0; tick < 5; ++tick)
        {
            idle->idle (handle);
            juce::Thread::sleep (5);
        }

        // The value differs every round (1000, 1100, …), so a stale write from an earlier round
        // would not match within 0.5.
        EXPECT_NEAR (host.written[ports.index.at ("rightphase")], 1000.0f + 100.0f * (float) round, 0.5f) << "round " << round;
        instance.control ("linkf") = 0.0f;

        ui->cleanup (handle);
        // Audio runs again after cleanup, so the instance must keep working once its window is
        // gone.
        instance.run (2, 512);
    }

    XDestroyWindow (display, parent);
    XCloseDisplay (display);
}
