-- One step of the Ardour host test, run by ardour7-lua. The step and its inputs come from the
-- environment so the driver can retry a step without editing anything.
--   CALVETRA_STEP     record | insert | reload | preset
--   CALVETRA_SESSION  session folder (created by "record")
--   CALVETRA_FORMAT   LV2 | VST3
--   CALVETRA_PLUGIN   LV2 URI or VST3 plug-in name
--   CALVETRA_EXPORTS  folder for the exported WAV files
--   CALVETRA_PRESET   uuid of the float WAV export preset
--   CALVETRA_PRESET_NAMES   factory preset names separated by "|" ("preset" step)
--   CALVETRA_LOAD_PRESET    the one of them the "preset" step loads and saves changed
--   CALVETRA_OTHER_PRESET   the one it loads before the saved one
--   CALVETRA_SAVED_PRESET   the name it saves the changed preset under
--   CALVETRA_LOAD_MARKS     file where each preset load is announced before and after, for the
--                           driver's watchdog
-- Every check prints "FAIL: ..." and the step ends with "STEP OK" only when all of them held.

local step      = os.getenv ("CALVETRA_STEP")
local folder    = os.getenv ("CALVETRA_SESSION")
local format    = os.getenv ("CALVETRA_FORMAT")
local pluginId  = os.getenv ("CALVETRA_PLUGIN")
local exports   = os.getenv ("CALVETRA_EXPORTS")
local presetId  = os.getenv ("CALVETRA_PRESET")
local name      = "hosttest"
local trackName = "Signal"
local failures  = 0

local function fail (text)
    print ("FAIL: " .. text)
    failures = failures + 1
end

-- Ardour shows LV2 parameters in their own units and VST3 parameters normalised to 0..1.
local function hostValue (id, plain)
    if format == "VST3" then
        local ranges = { width = 2.0, output = 2.0, midvol = 2.0 }
        return plain / ranges[id]
    end
    return plain
end

local labels = { width = "Width", output = "Output Gain", midvol = "Mid Gain" }

local function findControl (proc, label)
    local automatable = proc:to_automatable ()
    for param in automatable:all_automatable_params ():iter () do
        local control = automatable:automation_control (param, false)
        if not control:isnil () and control:desc ().label == label then
            return control
        end
    end
    return nil
end

local function calvetra ()
    local track = Session:route_by_name (trackName)
    if track:isnil () then return nil end
    local proc = track:nth_plugin (0)
    if proc:isnil () then return nil end
    return proc
end

-- wanted: { { id, plain value }, ... }. A VST3 plug-in may tell the host about values a state
-- load changed a message later, so this waits up to five seconds for the host to read them all.
local function expectControls (proc, when, wanted)
    local function matches (id, plain)
        local control = findControl (proc, labels[id])
        return control ~= nil and math.abs (control:get_value () - hostValue (id, plain)) <= 1.0e-4
    end
    for _ = 1, 50 do
        local all = true
        for _, expected in ipairs (wanted) do
            all = all and matches (expected[1], expected[2])
        end
        if all then break end
        ARDOUR.LuaAPI.usleep (100000)
    end
    for _, expected in ipairs (wanted) do
        local id, plain = expected[1], expected[2]
        local control = findControl (proc, labels[id])
        if control == nil then
            fail ("no control labelled " .. labels[id] .. " " .. when)
        else
            local seen = control:get_value ()
            local hostWanted = hostValue (id, plain)
            print (string.format ("value %s %s: %.6f (plug-in holds %.6f)", labels[id], when, seen, hostWanted))
            if math.abs (seen - hostWanted) > 1.0e-4 then
                fail (string.format ("host reads %s = %.6f %s, expected %.6f", labels[id], seen, when, hostWanted))
            end
        end
    end
end

local function expectValues (proc, when, width, output)
    expectControls (proc, when, { { "width", width }, { "output", output } })
end

local function setValue (proc, id, plain)
    local control = findControl (proc, labels[id])
    if control == nil then
        fail ("no control labelled " .. labels[id] .. " to set")
        return
    end
    control:set_value (hostValue (id, plain), PBD.GroupControlDisposition.NoGroup)
end

local function export (fileName)
    local e = Session:simple_export ()
    e:set_name (fileName)
    e:set_folder (exports)
    e:set_range (Session:current_start_sample (), Session:current_end_sample ())
    if not e:set_preset (presetId) then
        fail ("export preset not found")
        return
    end
    if not e:run_export () then
        fail ("export of " .. fileName .. " did not finish")
    end
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
-- A different sine on every capture channel: 1 kHz, then a third of an octave higher each.
backend:set_device_name ("Sine Wave 1K, 1/3 Oct")

if step == "record" then
    if create_session (folder, name, 48000) == nil then
        print ("FAIL: session not created")
        os.exit (1)
    end
    local tracks = Session:new_audio_track (2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order,
                                            ARDOUR.TrackMode.Normal, true)
    local track = tracks:front ()
    track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
    Session:maybe_enable_record (false)
    Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
    ARDOUR.LuaAPI.usleep (1200000)
    Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
    for _ = 1, 50 do
        if not Session:transport_rolling () then break end
        ARDOUR.LuaAPI.usleep (100000)
    end
    track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
    if Session:current_end_sample () < 24000 then
        fail ("recorded less than half a second")
    end
    export ("input")
    Session:save_state ("", false, false, false, false, false)
else
    if load_session (folder, name) == nil then
        print ("FAIL: session not loaded")
        os.exit (1)
    end
    local track = Session:route_by_name (trackName)
    if step == "insert" then
        local kind = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
        local plugin = ARDOUR.LuaAPI.new_plugin (Session, pluginId, kind, "")
        if plugin:isnil () then
            print ("FAIL: Ardour did not find the " .. format .. " plug-in " .. pluginId)
            os.exit (1)
        end
        track:add_processor_by_index (plugin, 0, nil, true)
        local proc = calvetra ()
        -- A few cycles run first, as they would before a user looks at the controls.
        ARDOUR.LuaAPI.usleep (300000)
        expectValues (proc, "after insertion", 1.0, 1.0)
        export ("defaults")
        setValue (proc, "width", 0.0)
        setValue (proc, "output", 0.5)
        expectValues (proc, "after setting", 0.0, 0.5)
        export ("narrow")
        Session:save_state ("", false, false, false, false, false)
    elseif step == "preset" then
        -- The host's own preset menu: every factory preset listed under its name; one of them
        -- loaded through the host and heard in an export; then changed, saved by the host,
        -- another preset loaded, and the host's own preset loaded back and heard.
        local proc = calvetra ()
        if proc == nil then
            print ("FAIL: the plug-in is missing")
            os.exit (1)
        end
        local plugin = proc:to_insert ():plugin (0)
        local kind = format == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
        local listed = {}
        for info in ARDOUR.LuaAPI.list_plugins ():iter () do
            if info.type == kind and (info.unique_id == pluginId or info.name == pluginId) then
                for pset in info:get_presets ():iter () do
                    listed[pset.label] = true
                    print ("preset " .. pset.label)
                end
            end
        end
        for wanted in string.gmatch (os.getenv ("CALVETRA_PRESET_NAMES"), "[^|]+") do
            if not listed[wanted] then
                fail ("Ardour does not list the preset " .. wanted)
            end
        end

        -- Each load is announced to the driver before it starts and after it returns: a load
        -- that never returns is ended by the driver, which reports the hang.
        local marks = os.getenv ("CALVETRA_LOAD_MARKS")
        local function mark (text)
            local file = io.open (marks, "a")
            file:write (text .. "\n")
            file:close ()
        end
        local function load (label)
            local record = plugin:preset_by_label (label)
            if record == nil or not record.valid then
                fail ("no preset labelled " .. label)
                return
            end
            mark ("started " .. label)
            local started = ARDOUR.LuaAPI.monotonic_time ()
            local loaded = plugin:load_preset (record)
            local seconds = (ARDOUR.LuaAPI.monotonic_time () - started) / 1.0e6
            mark ("returned " .. label)
            print (string.format ("load_preset %s returned %s after %.3f s", label, tostring (loaded), seconds))
            if not loaded then
                fail ("Ardour could not load the preset " .. label)
            end
        end

        local chosen = os.getenv ("CALVETRA_LOAD_PRESET")
        load (chosen)
        -- The preset's values reach the host's own controls, not only the sound.
        expectControls (proc, "after " .. chosen, { { "midvol", 0.0 }, { "width", 1.0 }, { "output", 1.0 } })
        export ("preset")

        local savedName = os.getenv ("CALVETRA_SAVED_PRESET")
        setValue (proc, "output", 0.5)
        ARDOUR.LuaAPI.usleep (300000)
        local saved = plugin:save_preset (savedName)
        if not saved.valid then
            fail ("Ardour could not save the preset " .. savedName)
        end
        if format == "VST3" then
            local path = os.getenv ("HOME") .. "/.vst3/presets/Ostrelind/Calvetra/" .. savedName .. ".vstpreset"
            local file = io.open (path, "rb")
            if file == nil then
                fail ("Ardour wrote no " .. path)
            else
                print ("Ardour saved " .. path .. " (" .. file:seek ("end") .. " bytes)")
                file:close ()
            end
        end

        local other = os.getenv ("CALVETRA_OTHER_PRESET")
        load (other)
        expectControls (proc, "after " .. other, { { "midvol", 1.0 }, { "width", 0.0 }, { "output", 1.0 } })
        load (savedName)
        expectControls (proc, "after " .. savedName, { { "midvol", 0.0 }, { "width", 1.0 }, { "output", 0.5 } })
        export ("saved")
    elseif step == "reload" then
        local proc = calvetra ()
        if proc == nil then
            print ("FAIL: the plug-in is missing after reload")
            os.exit (1)
        end
        ARDOUR.LuaAPI.usleep (300000)
        expectValues (proc, "after reload", 0.0, 0.5)
        export ("reloaded")
    end
end

close_session ()

if failures == 0 then
    print ("STEP OK")
end
