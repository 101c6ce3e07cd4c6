-- One ORBALEN cookie per connection, kept from the first reply that sets it; every
-- request is the browser client's status poll.

request = function()
  local headers = { ["Content-Length"] = "0" }
  if cookie then headers["Cookie"] = cookie end
  return wrk.format("POST", "/GETSTATUS", headers, nil)
end

response = function(status, headers, body)
  local set = headers["Set-Cookie"]
  if set then cookie = string.match(set, "^(ORBALEN=[0-9a-f]+)") end
end
