-- Run by ardour7-lua (see ardour-check): a stereo track fed by the dummy
-- backend's -18 dBFS sine, our limiter inserted in its VST2 and then its VST3
-- form, and the track's peak meter read with and without it.
-- arg[1]: the session folder to create.

local failures = 0
local function check (ok, what)
    print ((ok and "ok   " or "FAIL ") .. what)
    if not ok then failures = failures + 1 end
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "the dummy backend is not available")
backend:set_device_name ("Sine Wave")
assert (AudioEngine:start (false) == 0, "the dummy backend did not start")

assert (create_session (arg[1], "vorin", 48000), "no session")
local track = Session:new_audio_track (2, 2, nil, 1, "Limited", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front ()
-- The transport stays stopped: the track passes its input on through the plug-in.
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

local function peaks ()
    ARDOUR.LuaAPI.usleep (500000)
    local meter = track:peak_meter ()
    return meter:meter_level (0, ARDOUR.MeterType.MeterPeak), meter:meter_level (1, ARDOUR.MeterType.MeterPeak)
end

local function near (value, target) return math.abs (value - target) < 0.25 end

local dryLeft, dryRight = peaks ()
print (string.format ("input peak          %7.2f %7.2f dBFS", dryLeft, dryRight))
check (near (dryLeft, -18) and near (dryRight, -18), "the input is the -18 dBFS sine")

local names = { "Threshold", "Ceiling", "Release", "Stereo" }

for _, kind in ipairs ({ { "VST2", ARDOUR.PluginType.LXVST }, { "VST3", ARDOUR.PluginType.VST3 } }) do
    local label, pluginType = kind[1], kind[2]
    local insert = ARDOUR.LuaAPI.new_plugin (Session, "Corvane Studio Vorin Limiter", pluginType, "")
    check (not insert:isnil (), label .. " module found in Ardour's plug-in list")

    if not insert:isnil () then
        check (track:add_processor_by_index (insert, 0, nil, true) == 0, label .. " added to the track")
        local plugin = insert:to_insert ():plugin (0)
        check (plugin:name () == "Corvane Studio Vorin Limiter" and plugin:maker () == "Corvane Studio",
               label .. " is \"" .. plugin:name () .. "\" by \"" .. plugin:maker () .. "\"")
        for i, name in ipairs (names) do
            check (plugin:parameter_label (i - 1) == name, label .. " parameter " .. (i - 1) .. " is " .. plugin:parameter_label (i - 1))
        end

        -- 30 dB of drive into a 20 dB ceiling: unlimited the sine would come
        -- out at -8 dBFS; limited it comes out at the ceiling.
        ARDOUR.LuaAPI.set_processor_param (insert, 0, 0.75)
        ARDOUR.LuaAPI.set_processor_param (insert, 1, 0.5)
        local left, right = peaks ()
        print (string.format ("%s limited peak   %7.2f %7.2f dBFS (threshold 30 dB, ceiling 20 dB)", label, left, right))
        check (near (left, -20) and near (right, -20), label .. " holds the output at the -20 dBFS ceiling")

        track:remove_processor (insert, nil, true)
        left, right = peaks ()
        check (near (left, dryLeft) and near (right, dryRight), label .. " removed: the input level is back")
    end
end

close_session ()
print (string.format ("ardour: %d failed", failures))
