# The 19 files of the browser client, in the order of the built-in digest table.
set(ORBALEN_WEB_FILES favicon.ico index.html obStyle.css beschriftung.js buttonTools.js
  definitions.js display.js drawFullPic.js drawTools.js handlers.js interfacing.js
  kalControl.js korControl.js korrConst.js obMenu.js obSizer.js obTextEdit.js
  dayLogo.svg nightLogo.svg)
