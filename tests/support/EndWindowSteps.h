#pragma once

#include "support/ProgramHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// The title of the window that follows an operator's stop.
inline const QString kEndOfMeasurementTitle = QStringLiteral("End of Measurement");

// A measurement on the virtual input with the real dialogs, started and, once the
// graph shows at least `values` stored values, stopped from the top bar: the end
// window shows.
inline void MeasureByHandAndStop(ProgramHarness& p, int values = 0)
{
    p.prepareMeasurementSettings();
    p.settings().writeBool("offErinnern", false); // no verification reminder to answer first
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults());
    p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.startByHand()) << QJsonDocument(p.view()).toJson().toStdString() << p.log().toStdString();
    ASSERT_TRUE(p.waitForView([values](const QJsonObject& v) {
        return v.value("graph").toObject().value("values").toInt() >= values;
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.clickTopBar("stop"));
    ASSERT_TRUE(p.answerDialog("End Measurement")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return !ProgramHarness::windowIn(v, kEndOfMeasurementTitle).isEmpty();
    })) << QJsonDocument(p.view()).toJson().toStdString();
}
