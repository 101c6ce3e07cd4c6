-- One ORBALEN cookie per connection (one connection per wrk thread), kept from the
-- first reply that sets it; every request is the browser client's status poll.
-- The empty body makes wrk.format send "Content-Length: 0", as the browser does.

request = function()
  local headers = {}
  if cookie then headers["Cookie"] = cookie end
  return wrk.format("POST", "/GETSTATUS", headers, "")
end

response = function(status, headers, body)
  local set = headers["Set-Cookie"]
  if set then cookie = string.match(set, "^(ORBALEN=[0-9a-f]+)") end
end
