// The display's own captions in English and German; the browser's language decides.
'use strict';

(function (OB) {
  var en = {
    title: 'Orbalen remote display',
    day: 'Day', night: 'Night', lookSwitch: 'Switch between day and night look',
    offline: 'No connection to the program',
    status: ['Idle', 'Loudest-spot search', 'Measurement running', 'Calibration',
             'Loudest-spot search with test noise', 'Correction', 'Operation at the program'],
    noiseOn: 'Test noise on', noiseOff: 'Test noise off', peakReset: 'Reset peak',
    next: 'Next', repeat: 'Repeat', cancel: 'Cancel',
    crest: 'Crest factor', maxLevel: 'Maximum level', remaining: 'Remaining',
    seconds: 's', microphone: 'Microphone', verification: 'verification',
    mic: ['-', 'Measurement microphone', 'Reference microphone'],
    kalState: {
      0: 'Ready for the level check', 1: 'Checking the input level', 2: 'Sampling',
      3: 'Sampling finished', 4: 'Warning', 5: 'Information',
      6: 'Ready for the comparison with the sound level meter',
      7: 'The remark of the calibration is being edited', 8: 'Level good: continue with Next',
      9: 'Input level too low or crest factor out of range'
    },
    levelUp: 'Level +1 dB', levelDown: 'Level -1 dB',
    builtInNoiseOn: 'Built-in noise on', builtInNoiseOff: 'Built-in noise off',
    noiseLevel: 'Test-noise level', step: 'Step',
    diffA: 'ΔA', diffC: 'ΔC', diffZ: 'ΔZ', levelA: 'A', levelC: 'C', levelZ: 'Z',
    inputLevel: 'Input level', dBFS: 'dBFS',
    korGroup: {
      memo: 'Description', noise: 'Built-in noise', seconds: 'Remaining',
      level: 'Test-noise level', duration: 'Duration', summary: 'Relevant locations'
    },
    noiseOption: { ON: 'on', OFF: 'off', NONE: 'not available' },
    korStep: {
      1: 'Describe the loudest place', 2: 'Choose the method', 4: 'Measurement at the loudest place',
      5: 'Measuring at the loudest place', 6: 'Describe the measurement position',
      7: 'Measurement at the measurement position', 8: 'Measuring at the measurement position',
      9: 'Input level low', 10: 'Results', 11: 'Test-noise level', 15: 'Input level low',
      16: 'Loudest place measured', 19: 'Test-noise level', 20: 'Measurement with two microphones',
      22: 'Information', 24: 'Duration', 25: 'Level varies too much',
      26: 'Measuring with two microphones', 28: 'Positive correction factors', 29: 'Input level low',
      30: 'Measured locations', 32: 'Describe the loudest place', 35: 'Measuring'
    }
  };
  var de = {
    title: 'Orbalen Fernanzeige',
    day: 'Tag', night: 'Nacht', lookSwitch: 'Zwischen Tag- und Nachtansicht wechseln',
    offline: 'Keine Verbindung zum Programm',
    status: ['Bereit', 'Suche nach dem lautesten Ort', 'Messung läuft', 'Kalibrierung',
             'Suche nach dem lautesten Ort mit Testrauschen', 'Korrektur', 'Bedienung am Programm'],
    noiseOn: 'Testrauschen ein', noiseOff: 'Testrauschen aus', peakReset: 'Spitze zurücksetzen',
    next: 'Weiter', repeat: 'Wiederholen', cancel: 'Abbrechen',
    crest: 'Crestfaktor', maxLevel: 'Höchster Pegel', remaining: 'Verbleibend',
    seconds: 's', microphone: 'Mikrofon', verification: 'Überprüfung',
    mic: ['-', 'Messmikrofon', 'Referenzmikrofon'],
    kalState: {
      0: 'Bereit für die Pegelprüfung', 1: 'Eingangspegel wird geprüft', 2: 'Messung läuft',
      3: 'Messung beendet', 4: 'Warnung', 5: 'Hinweis',
      6: 'Bereit für den Vergleich mit dem Schallpegelmesser',
      7: 'Die Bemerkung der Kalibrierung wird bearbeitet', 8: 'Pegel gut: weiter mit Weiter',
      9: 'Eingangspegel zu niedrig oder Crestfaktor außerhalb des Bereichs'
    },
    levelUp: 'Pegel +1 dB', levelDown: 'Pegel -1 dB',
    builtInNoiseOn: 'Internes Rauschen ein', builtInNoiseOff: 'Internes Rauschen aus',
    noiseLevel: 'Pegel des Testrauschens', step: 'Schritt',
    diffA: 'ΔA', diffC: 'ΔC', diffZ: 'ΔZ', levelA: 'A', levelC: 'C', levelZ: 'Z',
    inputLevel: 'Eingangspegel', dBFS: 'dBFS',
    korGroup: {
      memo: 'Beschreibung', noise: 'Internes Rauschen', seconds: 'Verbleibend',
      level: 'Pegel des Testrauschens', duration: 'Dauer', summary: 'Relevante Orte'
    },
    noiseOption: { ON: 'ein', OFF: 'aus', NONE: 'nicht verfügbar' },
    korStep: {
      1: 'Lautesten Ort beschreiben', 2: 'Verfahren wählen', 4: 'Messung am lautesten Ort',
      5: 'Messung am lautesten Ort läuft', 6: 'Messposition beschreiben',
      7: 'Messung an der Messposition', 8: 'Messung an der Messposition läuft',
      9: 'Eingangspegel zu niedrig', 10: 'Ergebnisse', 11: 'Pegel des Testrauschens',
      15: 'Eingangspegel zu niedrig', 16: 'Lautester Ort gemessen', 19: 'Pegel des Testrauschens',
      20: 'Messung mit zwei Mikrofonen', 22: 'Information', 24: 'Dauer',
      25: 'Pegel schwankt zu stark', 26: 'Messung mit zwei Mikrofonen läuft',
      28: 'Positive Korrekturwerte', 29: 'Eingangspegel zu niedrig', 30: 'Gemessene Orte',
      32: 'Lautesten Ort beschreiben', 35: 'Messung läuft'
    }
  };

  function browserLanguage() {
    var langs = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en'];
    return String(langs[0] || 'en').toLowerCase();
  }

  OB.lang = browserLanguage().indexOf('de') === 0 ? 'de' : 'en';
  OB.txt = OB.lang === 'de' ? de : en;
})(window.OB);
