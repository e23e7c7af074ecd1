-- wrk script: requests the site's cases interleaved, each wrk thread from
-- its own starting case, and checks every response body against the
-- answers PHP's bundled gettext gave offline (make_site.php). Run with one
-- connection per thread (-c equal to -t): response() then answers the
-- request this thread sent last.
--   wrk -t8 -c8 -d10s -s check.lua http://127.0.0.1:<port> -- <site> <translator> [close]
-- Prints one line: "check: responses=N wrong=N status=N errors=N rps=N
-- p50_us=N p99_us=N p999_us=N max_us=N versions=N,N (socket errors: ...)", where
-- versions counts the responses of a case with two versions by version.
-- The first few mismatches of each thread go to <site>/wrong-<thread>.txt.

local threads = {}

function setup(thread)
  thread:set("id", #threads)
  table.insert(threads, thread)
end

local site, translator
local answers = {}
local ids = {}
local at, current
local notes, noted = nil, 0
responses, wrong, bad_status = 0, 0, 0
version_hits = {0, 0}

local function read(path)
  local file = assert(io.open(path, "rb"))
  local text = file:read("*a")
  file:close()
  return text
end

function init(args)
  site, translator = args[1], args[2]
  -- "close": a connection per request, so that a server closing its idle
  -- connections (a graceful restart) never meets a request on its way.
  if args[3] == "close" then wrk.headers["Connection"] = "close" end
  for line in io.lines(site .. "/expected/index.txt") do
    local words = {}
    for word in line:gmatch("%S+") do table.insert(words, word) end
    local bodies = {}
    for i = 2, #words do table.insert(bodies, read(site .. "/expected/" .. words[i])) end
    answers[words[1]] = bodies
    table.insert(ids, words[1])
  end
  at = (id * 7) % #ids
end

local function note(what, body)
  if noted >= 3 then return end
  noted = noted + 1
  notes = notes or assert(io.open(site .. "/wrong-" .. id .. ".txt", "wb"))
  notes:write("== case ", current, ": ", what, "\n", body:sub(1, 2000), "\n")
  notes:flush()
end

function request()
  at = at % #ids + 1
  current = ids[at]
  return wrk.format("GET", "/" .. translator .. "/" .. current .. ".php")
end

function response(status, headers, body)
  responses = responses + 1
  if status ~= 200 then
    bad_status = bad_status + 1
    note("status " .. status, body)
    return
  end
  local bodies = answers[current]
  for version, expected in ipairs(bodies) do
    if body == expected then
      if #bodies > 1 then version_hits[version] = version_hits[version] + 1 end
      return
    end
  end
  wrong = wrong + 1
  note("wrong body", body)
end

function done(summary, latency, requests)
  local total = {responses = 0, wrong = 0, bad_status = 0}
  local versions = {0, 0}
  for _, thread in ipairs(threads) do
    for name in pairs(total) do total[name] = total[name] + thread:get(name) end
    local hits = thread:get("version_hits")
    versions[1] = versions[1] + hits[1]
    versions[2] = versions[2] + hits[2]
  end
  local e = summary.errors
  io.write(string.format(
    "check: responses=%d wrong=%d status=%d errors=%d rps=%.0f p50_us=%d p99_us=%d p999_us=%d max_us=%d versions=%d,%d"
      .. " (socket errors: connect %d, read %d, write %d, timeout %d)\n",
    total.responses, total.wrong, total.bad_status, e.connect + e.read + e.write + e.timeout,
    summary.requests / (summary.duration / 1e6), latency:percentile(50), latency:percentile(99), latency:percentile(99.9),
    latency.max, versions[1], versions[2], e.connect, e.read, e.write, e.timeout))
end
