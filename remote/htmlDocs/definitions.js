// Constants shared by the scripts of the remote display.
'use strict';

var OB = window.OB || {};
window.OB = OB;

OB.def = Object.freeze({
  pollMs: 500,          // the server ends a session 5 s after its last request
  requestTimeoutMs: 4000,
  // After a refusal the page asks again after the idle life, when a place may have
  // come free; the program keeps a refused page's place in line while it asks.
  refusedRetryMs: 5000,
  fileRetryMs: 1000,    // a picture whose file did not come is asked for again
  pagePath: 'index.html', // a request for the page is what starts a session
  blinkMs: 300,         // a flashing field shows its colour and the neutral one in turn
  fieldCount: 4,        // the server mirrors eight entries; the display has four fields

  // Positions in the status reply (after the length prefix).
  pos: Object.freeze({
    wert: 0,            // 8 change counters of the value texts
    statusMessung: 8,
    color: 9,           // 8 level states
    label: 17,          // 8 change counters of the titles
    numBlocks: 25,
    statusInfo: 26,
    tail: 27            // the wizards' parts, only while one is open for remote control
  }),
  statusItems: 27,

  // Operating status of the program.
  status: Object.freeze({
    idle: 0, spotSearch: 1, measuring: 2, calibration: 3,
    spotSearchNoise: 4, correction: 5, busy: 6
  }),

  // Level states of a field: 0 no value, 1 below warning, 2 warning, 3 over the
  // limit, 4 warning and flashing, 5 over the limit and flashing.
  flashTo: Object.freeze({ 4: 2, 5: 3 }),

  commands: Object.freeze({
    status: 'GETSTATUS', header: 'GETHEADER', wert: 'GETWERT', label: 'GETLABEL',
    startPink: 'STARTPINK', stopPink: 'STOPPINK', peakReset: 'PEAKRESET',
    kalNext: 'KALNEXT', kalRepeat: 'KALREPEAT', kalCancel: 'KALCANCEL',
    korNext: 'KORNEXT', korRepeat: 'KORREPEAT', korCancel: 'KORCANCEL',
    korVPlus: 'KORVPLUS', korVMinus: 'KORVMINUS',
    noiseOn: 'INOISEON', noiseOff: 'INOISEOFF', absVol: 'ABSVOL'
  }),
  absVolLevels: Object.freeze([10, 20, 30, 40, 50]),

  // The calibration wizard's reported status (its tail's first item).
  kal: Object.freeze({
    readyCalibrator: 0, checking: 1, sampling: 2, sampled: 3, warning: 4,
    information: 5, readySoundLevelMeter: 6, remark: 7, levelGood: 8, levelLow: 9
  }),

  lookKey: 'orbalenLook'
});
