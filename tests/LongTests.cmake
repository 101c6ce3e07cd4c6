# Read by CTest after the discovered GoogleTest cases: the program-level cases that
# take longest, with about their seconds on a quiet machine as COST, so that a run
# without the timings of an earlier one starts them first. A name that no longer
# exists is ignored.
set(_orbalen_long_tests
  "ProgramRestore.AKillAtAMinutesStorageIntervalLosesNoValueBlockOrEvent" 200
  "CalibrationProcedure.MeterMethodOrReferenceOnlyLeavesNoLogEntryAndNoEditor" 85
  "CalibrationProcedure.RefValAndCorrectionQuestion" 80
  "CalibrationProcedure.EachRunKindStoresItsValueAndLogsItsKind" 77
  "CalibrationRun.CalibrationThenCheckAfterTheMeasurement" 54
  "ProgramRun.AutomaticStartsAtEveryPhaseStoreTheSignalInEveryValue" 47
  "CalibrationProgram.CalibrationFromTheMenuIsStoredAndLogged" 34
  "CalibrationProgram.OnlyATakenCalibrationAsksAboutTheCorrections" 40
  "WebCrowd.ChromiumShowsTheValuesBesideThousandsOfHellosThatWait" 20
  "WebCrowd.ChromiumShowsTheValuesBesideThousandsOfSilentConnections" 15
  "WebFloodProgram.RefusedCookiesKeptAliveByPollsLockNoBrowserOut" 14
  "WebFloodProgram.ClientsThatSendAHelloAndWaitLeaveABrowserItsPage" 70
  "WebFloodProgram.APageFloodFromFourMachinesLetsTheBrowsersThatWaitIn" 21
  "WebCrowd.ATabRefusedAtItsFirstLoadShowsTheValuesSoonAfterAPlaceFrees" 17
  "WebCrowd.ABrowserShowsTheValuesBesideHellosFromEveryKindOfAddress" 125
  "WebCrowd.ABrowserOnASlowNetworkShowsTheValuesBesideHellosThatWait" 44
  "WebCrowd.ABrowserOnASlowNetworkShowsTheValuesBesideSilentConnections" 24
  "CorrectionRun.FirstStartRunsTheCorrectionWizardAndTheProtocolCarriesItsResults" 32
  "CalibrationWizardWindow.CalibratesTheVirtualInputWithTheProgramsLevels" 30
  "CalibrationProcedure.TwoMicrophonesCancelledInTheReferencePartKeepTheMeasurementMicrophone" 30
  "CalibrationRun.DeviatingCheckAfterTheMeasurementAsksForARemark" 27
  "MeasurementRun.StartsByTheMenuAtEveryPhaseStoreTheSineInEveryValue" 25
  "MeasurementRun.StartsByTheMenuAtEveryPhaseStorePinkNoiseInEveryValue" 25
  "ProgramRestore.AKilledMeasurementIsRestoredFromItsArchivedBackups" 14
  "ProgramClock.AnAutomaticStartWaitsForTheTimeServerAndKeepsItsTime" 18
  "ProgramClock.ClockStepsDuringAMeasurementLeaveTheValuesContiguous" 13
  "ProgramView.MeasuringShowsTheEngineLevelsInFieldsPeakAndMeter" 13
  "ProgramGraph.MeasurementFillsTheGraphAndAClickSetsTheCursor" 11
  "WebCommandProgram.BrowsersOverHttpReadTheValuesAndAppearInTheServerLines" 10
  "ProgramView.EachPeakBurstIsExceededAndFallsBelowAgain" 8
  "Dropouts/BrokenInputWizards.TheCorrectionIsMeasuredAgainOrRefused/OnceEvery30s  # GetParam() = OnceEvery30s" 90
  "Dropouts/BrokenInputWizards.TheCalibrationIsMeasuredAgainOrRefused/OnceEvery30s  # GetParam() = OnceEvery30s" 60
  "ProgramInputBreak.TheProtocolNamesEachDropoutWithItsTimeAndLength" 25
  "ProgramInputBreak.AStormOfShortBreaksCostsNoValueAndEndsInAFewLines" 65
  "TwoMicrophones/ReferenceBreaksCalibration.TheMeasurementMicrophoneIsCalibratedAsWithoutIt/ReferenceAtZero  # GetParam() = ReferenceAtZero" 30
  "TwoMicrophones/ReferenceBreaksCalibration.TheMeasurementMicrophoneIsCalibratedAsWithoutIt/ReferenceDroppingOut  # GetParam() = ReferenceDroppingOut" 30
  "ProgramInputBreak.TheReferenceMicrophonesInputIsNoBreakOfTheMeasurementMicrophone" 28
  "ProgramInputBreakTable.EveryGapIsNamedAndQuietSoundIsNot" 80
  "ProgramUnattendedRestart.AKilledAutomaticMeasurementMeasuresAgainWithNobodyAnswering" 38
)
while(_orbalen_long_tests)
  list(POP_FRONT _orbalen_long_tests _name _cost)
  set_tests_properties("${_name}" PROPERTIES COST ${_cost})
endwhile()

# Three values stored a minute apart, then the restore: nearly three minutes on a busy
# machine of two cores, which is to stay within a third of its timeout.
set_tests_properties("ProgramRestore.AKillAtAMinutesStorageIntervalLosesNoValueBlockOrEvent" PROPERTIES TIMEOUT 600)

# Four crowds of 4,000 connections, each until the server has turned over two hundred of
# them, and three loads of a page over a slow network beside each: two minutes on a
# quiet machine, with room for a busy machine of two cores.
set_tests_properties("WebCrowd.ABrowserShowsTheValuesBesideHellosFromEveryKindOfAddress" PROPERTIES TIMEOUT 600)
