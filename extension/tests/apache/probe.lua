-- wrk script for the reload check: requests one page that answers
-- "<pid> <version>" (make_site.php's qz/worker.php) and tallies which
-- processes answered with which version. Run with "close" (a connection per
-- request) so that requests spread over every process of the server:
--   wrk -t8 -c8 -d1s -s probe.lua http://127.0.0.1:<port> -- <path> close
-- Prints one line: "probe: responses=N processes=N old=N new=N other=N
-- status=N errors=N", where processes counts the distinct pids.

local threads = {}

function setup(thread)
  table.insert(threads, thread)
end

local path
responses, bad_status, other = 0, 0, 0
versions = {old = 0, new = 0}
pids = {}

function init(args)
  path = args[1]
  if args[2] == "close" then wrk.headers["Connection"] = "close" end
end

function request()
  return wrk.format("GET", path)
end

function response(status, headers, body)
  responses = responses + 1
  if status ~= 200 then
    bad_status = bad_status + 1
    return
  end
  local pid, version = body:match("^(%d+) (%a+)\n$")
  if pid == nil or versions[version] == nil then
    other = other + 1
    return
  end
  pids[pid] = true
  versions[version] = versions[version] + 1
end

function done(summary, latency, requests)
  local total = {responses = 0, bad_status = 0, other = 0, old = 0, new = 0}
  local all_pids, workers = {}, 0
  for _, thread in ipairs(threads) do
    total.responses = total.responses + thread:get("responses")
    total.bad_status = total.bad_status + thread:get("bad_status")
    total.other = total.other + thread:get("other")
    local counted = thread:get("versions")
    total.old = total.old + counted.old
    total.new = total.new + counted.new
    for pid in pairs(thread:get("pids")) do
      if not all_pids[pid] then
        all_pids[pid] = true
        workers = workers + 1
      end
    end
  end
  local e = summary.errors
  io.write(string.format("probe: responses=%d processes=%d old=%d new=%d other=%d status=%d errors=%d\n",
    total.responses, workers, total.old, total.new, total.other, total.bad_status,
    e.connect + e.read + e.write + e.timeout))
end
