-- Every request is the browser client's status poll, with the cookie of the
-- session that a request for the page started (ORBALEN_COOKIE, "ORBALEN=...").
-- The empty body makes wrk.format send "Content-Length: 0", as the browser does.

local cookie = os.getenv("ORBALEN_COOKIE")

request = function()
  local headers = {}
  if cookie and cookie ~= "" then headers["Cookie"] = cookie end
  return wrk.format("POST", "/GETSTATUS", headers, "")
end
