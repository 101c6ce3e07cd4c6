// The real program's questions as an operator meets them on the screen (the message
// form and the password question shown as real dialogs): each is answered by
// buttons that say the answer, a text names the buttons its question shows, and one
// question never waits hidden behind another.

#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "support/ProgramHarness.h"
#include "support/TreePaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <iostream>

namespace {

QString Dump(const QJsonObject& v)
{
    return QString::fromUtf8(QJsonDocument(v).toJson());
}

QJsonObject Dialog(const QJsonObject& v)
{
    return v.value("dialog").toObject();
}

QStringList ProgramQuestionsButtons(const QJsonObject& dialog)
{
    QStringList out;
    for (const QJsonValue& b : dialog.value("buttons").toArray())
        out << b.toString();
    return out;
}

// The words in capitals a dialog's text names as buttons ("Click on RESET"), each
// checked against the buttons the dialog shows.
QStringList NamedButtonsNotShown(const QJsonObject& dialog)
{
    static const QRegularExpression named(QStringLiteral(R"((?<!\p{L})\p{Lu}{2,}(?:[ -]\p{Lu}{2,})*(?!\p{L}))"));
    QStringList shown;
    for (const QString& b : ProgramQuestionsButtons(dialog))
        shown << b.toUpper();
    QStringList missing;
    for (auto it = named.globalMatch(dialog.value("text").toString()); it.hasNext();) {
        const QString word = it.next().captured(0);
        if (!shown.contains(word))
            missing << word;
    }
    return missing;
}

// The default protocol's A correction set to a value (a correction of 0 dB counts as none).
bool KeepCorrection(const QString& dataFolder, double dB)
{
    const QString file = QDir(dataFolder).filePath("Default.obm");
    TDaten d;
    if (d.file().LoadFromFile(file, TDatenFile::kLoadFull) != TDatenFile::kLoadOk)
        return false;
    d.correction().SetKorrVal(TDaten::kWeightA, dB);
    return d.file().SaveToFile(file);
}

// A window of that title among the program's windows.
bool Shows(const QJsonObject& v, const QString& title)
{
    for (const QJsonValue& w : v.value("windows").toArray())
        if (w.toObject().value("title").toString() == title)
            return true;
    return false;
}

// A language and a colour layout the program starts in.
struct Look {
    int language;
    int layout; // 0 light, 1 dark
};

class ProgramQuestions : public ::testing::TestWithParam<Look> {
protected:
    ProgramHarness p;

    void SetUp() override
    {
        ASSERT_TRUE(p.valid());
        p.prepareMeasurementSettings();
        p.settings().writeInteger("Lang", GetParam().language);
        p.settings().writeInteger("DisplayLayout", GetParam().layout);
        p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }
    QString T(int id) const { return GetTextByIdLang(id, GetParam().language); }
    // The first line of a text of the table.
    QString FirstLine(int id) const { return T(id).section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0); }
    // Waits for the open dialog whose text starts so, and returns it.
    QJsonObject WaitForQuestion(const QString& textStart)
    {
        EXPECT_TRUE(p.waitForView([&](const QJsonObject& v) { return Dialog(v).value("text").toString().startsWith(textStart); }))
            << textStart.toStdString() << "\n" << Dump(p.view()).toStdString();
        return Dialog(p.view());
    }
    // A picture of the open dialog, for a person to look at.
    void GrabDialog(const QString& name)
    {
        const QString shots = TreeBinaryDir() + QStringLiteral("/artifacts");
        QDir().mkpath(shots);
        const QString file = QStringLiteral("%1/questions_%2_%3_%4.png")
                                 .arg(shots, name, GetParam().language == kLangGerman ? "de" : "en",
                                     GetParam().layout == 0 ? "light" : "dark");
        p.send("grab dialog " + file);
        EXPECT_TRUE(p.waitForLog(file));
    }
};

} // namespace

// A protocol with a password named on the command line, corrections stored and the
// verification due: the start asks about the corrections (Clear or Keep), reminds of
// the verification, and only then asks for the protocol's password, in front, where
// the operator can answer it; the protocol opens with it.
TEST_P(ProgramQuestions, TheStartAsksOneQuestionAfterTheOtherAndEachSaysItsAnswers)
{
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(KeepCorrection(p.dataFolder(), 1.5));
    const QString protocol = QDir(p.home()).filePath("locked.obm");
    {
        TDaten d;
        d.eventTexts().SetVeranstaltung("Locked Night");
        d.run().SetStartTime(46000.75);
        ASSERT_TRUE(d.file().SaveToFile(protocol, "harbour-7"));
    }
    p.settings().writeBool("offErinnern", true);
    p.settings().writeBool("CheckStart", true);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start({protocol}));

    const QJsonObject corrections = WaitForQuestion(FirstLine(266));
    EXPECT_EQ(ProgramQuestionsButtons(corrections), QStringList({T(1012), T(1127)}));
    GrabDialog("corrections");
    ASSERT_TRUE(p.answerDialog(T(1127)));

    // The reminder comes alone: no password question waits behind it.
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return ProgramQuestionsButtons(Dialog(v)).contains(T(1126)); }))
        << Dump(p.view()).toStdString();
    EXPECT_FALSE(Shows(p.view(), T(998))) << Dump(p.view()).toStdString();
    GrabDialog("reminder");
    ASSERT_TRUE(p.answerDialog(T(1126)));

    // Then the password question, the dialog in front, its field reached by name.
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return Dialog(v).value("title").toString() == T(998); }))
        << Dump(p.view()).toStdString();
    EXPECT_TRUE(ProgramQuestionsButtons(Dialog(p.view())).contains(T(1054)));
    EXPECT_TRUE(ProgramQuestionsButtons(Dialog(p.view())).contains(T(403)));
    p.send("type edPW harbour-7");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return Dialog(v).value("edits").toObject().value("edPW").toBool(); }))
        << Dump(p.view()).toStdString();
    GrabDialog("password");
    ASSERT_TRUE(p.answerDialog(T(1054)));
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return v.value("viewer").toObject().value("file").toString() == protocol; }))
        << Dump(p.view()).toStdString();
    EXPECT_TRUE(p.terminate());
}

// "Reset All" says which of its buttons resets.
TEST_P(ProgramQuestions, ResetAllNamesTheButtonItShows)
{
    ASSERT_TRUE(p.plantCalibratedDefaults());
    p.settings().writeBool("CheckStart", false);
    p.settings().writeBool("offErinnern", false);
    p.settings().writeBool("kalErinnern", false);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool() && v.value("dialog").isNull(); }))
        << Dump(p.view()).toStdString();
    p.send("menu miResetAll");
    const QJsonObject question = WaitForQuestion(FirstLine(853));
    EXPECT_EQ(ProgramQuestionsButtons(question), QStringList({T(1122), T(403)}));
    EXPECT_EQ(NamedButtonsNotShown(question), QStringList()) << question.value("text").toString().toStdString();
    EXPECT_TRUE(question.value("text").toString().contains(T(1122).toUpper()));
    GrabDialog("resetall");
    ASSERT_TRUE(p.answerDialog(T(403)));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); }));
    EXPECT_TRUE(p.terminate());
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndLayouts, ProgramQuestions,
    ::testing::Values(Look{kLangEnglish, 1}, Look{kLangGerman, 0}, Look{kLangEnglish, 0}, Look{kLangGerman, 1}),
    [](const ::testing::TestParamInfo<Look>& info) {
        return std::string(info.param.language == kLangGerman ? "German" : "English")
            + (info.param.layout == 0 ? "Light" : "Dark");
    });
