// The correction wizard's steps as its part of the status reply names them: which
// steps carry which item after the three numbers.
'use strict';

(function (OB) {
  OB.korr = Object.freeze({
    memoSteps: [1, 6, 32],           // the text page's memo (free text)
    noiseSteps: [4, 20],             // "ON", "OFF" or "NONE"
    secondsSteps: [5, 8, 26, 35],    // remaining seconds of a measurement
    levelSteps: [11, 19],            // the test-noise level, "...dB"
    durationSteps: [24],             // "Duration ..."
    summarySteps: [30],              // the relevant locations (free text, may hold ";")
    differenceSteps: [8, 26],        // the three numbers are live differences x 10
    inputLevelSteps: [11, 19],       // the first number is the input level in dBFS

    // What the third item of a step is.
    groupOf: function (step) {
      if (this.memoSteps.indexOf(step) >= 0) return 'memo';
      if (this.noiseSteps.indexOf(step) >= 0) return 'noise';
      if (this.secondsSteps.indexOf(step) >= 0) return 'seconds';
      if (this.levelSteps.indexOf(step) >= 0) return 'level';
      if (this.durationSteps.indexOf(step) >= 0) return 'duration';
      if (this.summarySteps.indexOf(step) >= 0) return 'summary';
      return '';
    },
    // Groups whose item is free text that may itself hold ";".
    freeText: ['memo', 'summary', 'duration']
  });
})(window.OB);
