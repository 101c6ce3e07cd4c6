/*
 * Drives the plain settings from one table. Each row of kFields ties a value name to a member of
 * Settings and tags it with the pass that reads it, the writer group that writes it, and the
 * defaults call that resets it, plus an optional int range. The read, write and default functions
 * each scan the whole table, keep only the rows carrying the requested tag, and reach the member
 * through PointerTo. PointerTo turns the row's member description into a typed pointer into the
 * given record. Rows are handled in table order, so a row's position sets when its value is read
 * or written within its pass.
 */
#include "app/settings/SettingsFields.h"

#include "foundation/SettingNames.h"

namespace N = SettingName;

namespace {

using R = SettingRead;
using W = SettingWrite;
using D = SettingDefault;
using S = Settings;

// Describes element index of fieldType; the table uses indexes 0 to 3, one per value field.
constexpr SettingArrayItem Field(int index) { return {&S::fieldType, index}; }
// X and Y name one axis of a QPoint member, so each axis is its own stored value; for example
// ProtPosX and ProtPosY together fill protPos.
constexpr SettingPointAxis X(QPoint S::*p) { return {p, false}; }
constexpr SettingPointAxis Y(QPoint S::*p) { return {p, true}; }

// Only LineWidth carries a range (1 to 4); every other row keeps min and max at 0, which means no
// clamp. A row tagged W::None is left out by every write group, and a row left at
// SettingDefault::None is never reset by DefaultSettingFields.
const SettingField kFields[] = {
    // First pass
    {N::BoldLabel, &S::boldLabel, R::First, W::Options},
    {N::MobileMode, &S::mobileMode, R::First, W::Shutdown},
    {N::Precision, &S::precision, R::First, W::Shutdown},
    {N::AutoStart, &S::autoStart, R::First, W::OptionsDialog},
    {N::MakeReadOnly, &S::makeReadOnly, R::First, W::OptionsDialog, D::BeforeFirstPass},
    {N::AllowPW, &S::allowPW, R::First, W::Shutdown},
    {N::ForcePW, &S::forcePW, R::First, W::Shutdown},
    {N::AllowKorrCalc, &S::allowKorrCalc, R::First, W::Options},
    {N::ClModePre, &S::clModePre, R::First, W::OptionsDialog},
    {N::ClModePost, &S::clModePost, R::First, W::OptionsDialog},
    {N::ClModePreset, &S::clModePreset, R::First, W::OptionsDialog},
    {N::KalErinnern, &S::kalErinnern, R::First, W::Shutdown, D::BeforeFirstPass},
    {N::OffErinnern, &S::offErinnern, R::First, W::Shutdown, D::BeforeFirstPass},
    {N::KalIntervall, &S::kalIntervall, R::First, W::Shutdown, D::BeforeFirstPass},
    {N::OffIntervall, &S::offIntervall, R::First, W::Shutdown, D::BeforeFirstPass},
    {N::KalOnStart, &S::kalOnStart, R::First, W::Shutdown, D::BeforeFirstPass},
    {N::OffOnStart, &S::offOnStart, R::First, W::Shutdown, D::BeforeFirstPass},
    {N::Asio96, &S::asio96, R::First, W::AudioSetup, D::BeforeFirstPass},
    {N::Amb, &S::amb, R::First, W::Options, D::BeforeFirstPass},
    {N::Arar, &S::arar, R::First, W::Options, D::BeforeFirstPass},
    {N::Cbm1, &S::cbm1, R::First, W::Options, D::BeforeFirstPass},

    // Second pass
    {N::Oben, Field(0), R::Options, W::Options, D::BeforeOptions},
    {N::Mitte, Field(1), R::Options, W::Options, D::BeforeOptions},
    {N::UntenL, Field(2), R::Options, W::Options, D::BeforeOptions},
    {N::UntenR, Field(3), R::Options, W::Options, D::BeforeOptions},
    {N::Zeitanzeige, &S::clockMode, R::Options, W::Options, D::BeforeOptions},
    {N::RLZ, &S::peakHoldTime, R::Options, W::Options, D::BeforeOptions},
    {N::LogoOnStop, &S::logoOnStop, R::Options, W::Options, D::BeforeOptions},
    {N::UsePics, &S::usePics, R::Options, W::OptionsDialog, D::BeforeOptions},
    {N::ProtPosX, X(&S::protPos), R::Options, W::Options, D::BeforeOptions},
    {N::ProtPosY, Y(&S::protPos), R::Options, W::Options, D::BeforeOptions},
    {N::KalPosX, X(&S::kalPos), R::Options, W::Options, D::BeforeOptions},
    {N::KalPosY, Y(&S::kalPos), R::Options, W::Options, D::BeforeOptions},
    {N::PosEditKorrX, X(&S::posEditKorr), R::Options, W::Options, D::BeforeOptions},
    {N::PosEditKorrY, Y(&S::posEditKorr), R::Options, W::Options, D::BeforeOptions},
    {N::ZoomWindowX, X(&S::zoomWindowPos), R::Options, W::Options, D::BeforeOptions},
    {N::ZoomWindowY, Y(&S::zoomWindowPos), R::Options, W::Options, D::BeforeOptions},
    {N::DrawMark, &S::drawMark, R::Options, W::Shutdown, D::BeforeOptions},
    {N::PwLength, &S::pwLength, R::Options, W::Shutdown, D::BeforeOptions},
    {N::AutoFileName, &S::autoFileName, R::Options, W::Options, D::BeforeOptions},
    {N::FileName, &S::useFileName, R::Options, W::Options, D::BeforeOptions},
    {N::Dateiname, &S::fileName, R::Options, W::Options, D::BeforeOptions},
    // Its default is the user data folder, which the second pass's defaults put in.
    {N::Verzeichnis, &S::protocolFolder, R::Options, W::Options, D::BeforeOptions},
    {N::OverWritePrompt, &S::overwritePrompt, R::Options, W::Options, D::BeforeOptions},
    {N::LastPresetId, &S::lastPresetId, R::Options, W::Options, D::BeforeOptions},
    {N::CheckCal, &S::checkCal, R::Options, W::Options, D::BeforeOptions},
    {N::CheckMax, &S::checkMax, R::Options, W::Options, D::BeforeOptions},
    {N::CalStop, &S::calStop, R::Options, W::Options, D::BeforeOptions},
    {N::CheckSetup, &S::checkSetup, R::Options, W::Options, D::BeforeOptions},
    {N::CheckStart, &S::checkStart, R::Options, W::Options, D::BeforeOptions},
    {N::BlockWinExit, &S::blockWinExit, R::Options, W::OptionsDialog, D::BeforeOptions},
    {N::MeVolOut, &S::meVolOut, R::Options, W::None, D::BeforeOptions},
    {N::MeVolIn, &S::meVolIn, R::Options, W::None, D::BeforeOptions},
    {N::MeTgVol, &S::meTgVol, R::Options, W::None, D::BeforeOptions},
    {N::MeUseTg, &S::meUseTg, R::Options, W::None, D::BeforeOptions},
    {N::RecRecordP, &S::recRecordP, R::Options, W::Options, D::BeforeOptions},
    {N::RecVor, &S::recVor, R::Options, W::Options, D::BeforeOptions},
    {N::RecNach, &S::recNach, R::Options, W::Options, D::BeforeOptions},
    {N::RecMax, &S::recMax, R::Options, W::Options, D::BeforeOptions},
    {N::IpPort, &S::ipPort, R::Options, W::Options, D::BeforeOptions},
    {N::SslPort, &S::sslPort, R::Options, W::Options, D::BeforeOptions},
    {N::UseSSL, &S::doSSL, R::Options, W::Options, D::BeforeOptions},
    {N::Certfile, &S::theCertFile, R::Options, W::Options, D::BeforeOptions},
    // Written by the options writer only while it holds a value.
    {N::KeyData, &S::theKeyName, R::Options, W::None, D::BeforeOptions},
    // Never written: the stored certificate password is encrypted with it.
    {N::KeyDataPassPhrase, &S::keyDataPassPhrase, R::Options, W::None, D::BeforeOptions},
    {N::SyncWebTime, &S::syncWebTime, R::Options, W::Options, D::BeforeOptions},
    {N::SntpServer, &S::sntpServer, R::Options, W::Options, D::BeforeOptions},

    // Third pass
    {N::LastProt, &S::lastProt, R::Load, W::Shutdown},
    {N::WaveID, &S::waveID, R::Load, W::None},
    {N::WaveOutID, &S::waveOutID, R::Load, W::None},
    {N::HighRes, &S::highRes, R::Load, W::AudioSetup},
    {N::InputAssign, &S::inputAssign, R::Load, W::Shutdown},
    {N::Grundeinstellung, &S::grundEin, R::Load, W::Shutdown},
    {N::VuAssign, &S::vuAssign, R::Load, W::Shutdown},
    {N::ShowInfo, &S::showInfo, R::Load, W::Options},
    {N::IOMode, &S::IOMode, R::Load, W::AudioSetup},
    {N::AsioDeviceName, &S::ASIODeviceName, R::Load, W::AudioSetup},
    {N::AsioGuid, &S::asioGuid, R::Load, W::AudioSetup},
    {N::AsioInputID, &S::ASIOInputID, R::Load, W::AudioSetup},
    {N::AsioInputIDV, &S::ASIOInputIDV, R::Load, W::AudioSetup},
    {N::AsioOutputID, &S::ASIOOutputID, R::Load, W::AudioSetup},
    {N::Kanal, &S::kanal, R::Load, W::AudioSetup},
    {N::KalIOMode, &S::KalIOMode, R::Load, W::Shutdown},
    {N::KalIOID, &S::KalIOID, R::Load, W::Shutdown},
    {N::KalIOIn, &S::KalIOIn, R::Load, W::Shutdown},
    {N::KalIODev, &S::KalIODev, R::Load, W::Shutdown},
    {N::KalC1, &S::KalC1, R::Load, W::Shutdown},
    {N::KalAsioIn, &S::KalASIOIn, R::Load, W::Shutdown},
    {N::KalAsioGuid, &S::KalASIOGUID, R::Load, W::Shutdown},
    {N::KalWasIn, &S::KalWasIn, R::Load, W::Shutdown},
    {N::KalWasVol, &S::KalWasVol, R::Load, W::Shutdown},
    {N::KorrWasVol, &S::KorrWasVol, R::Load, W::Shutdown},
    {N::AELimit, &S::aeLimit, R::Load, W::OptionsDialog},
    {N::AEMode, &S::aeMode, R::Load, W::OptionsDialog},
    {N::WasIn, &S::wasIn, R::Load, W::AudioSetup},
    {N::WasOut, &S::wasOut, R::Load, W::AudioSetup},
    {N::WasKanal, &S::wasKanal, R::Load, W::AudioSetup},
    {N::SoundEXT, &S::soundExt, R::Load, W::AudioSetup},
    // Read (a value of another type is reported), then fixed at 2 by the third pass.
    {N::MaxClients, &S::maxClients, R::Load, W::Shutdown},
    {N::BlinkMode, &S::blinkMode, R::Load, W::OptionsDialog},
    {N::IsMaxi, &S::isMaxi, R::Load, W::Shutdown},
    {N::ShowMenu, &S::showMenu, R::Load, W::Shutdown},
    {N::ShowProgress, &S::showProgress, R::Load, W::Options},
    {N::LineWidth, &S::lineWidth, R::Load, W::Shutdown, D::None, 1, 4},
    {N::DLeq, &S::showLeq, R::LoadGraph, W::ShutdownGraph},
    {N::DLeqK, &S::showLeqK, R::LoadGraph, W::ShutdownGraph},
    {N::DPeak, &S::showPeak, R::LoadGraph, W::ShutdownGraph},
    {N::DLeqP, &S::showLeqP, R::LoadGraph, W::ShutdownGraph},
    {N::ColorLeq, &S::colorLeq, R::LoadGraph, W::ShutdownGraph},
    {N::ColorLeqP, &S::colorLeqP, R::LoadGraph, W::ShutdownGraph},
    {N::ColorLabel, &S::colorLabel, R::LoadGraph, W::ShutdownGraph},
    {N::ColorPeak, &S::colorPeak, R::LoadGraph, W::ShutdownGraph},
    {N::ColorLeqKurz, &S::colorLeqKurz, R::LoadGraph, W::ShutdownGraph},
    {N::PrintLeq, &S::printLeq, R::LoadGraph, W::OptionsDialogGraph},
    {N::PrintLeqK, &S::printLeqK, R::LoadGraph, W::OptionsDialogGraph},
    {N::PrintPeak, &S::printPeak, R::LoadGraph, W::OptionsDialogGraph},
    {N::PrintGrid, &S::printGrid, R::LoadGraph, W::OptionsDialogGraph},
    {N::RunMode, &S::runMode, R::Load, W::Shutdown},
    {N::UseMyDocuments, &S::useMyDocuments, R::Load, W::OptionsDialog},

    // Read before the window exists; written by the writers.
    {N::DisplayLayout, &S::displayLayout, R::None, W::Shutdown},
    {N::Lang, &S::language, R::None, W::Options},
    // Read by the third pass as device names (an id follows from them).
    {N::WaveInName, &S::waveInName, R::None, W::AudioSetup},
    {N::WaveOutName, &S::waveOutName, R::None, W::AudioSetup},
};

using FieldPointer = std::variant<int*, bool*, double*, QString*, QUuid*>;

// Merges several lambdas into one visitor: each call operator is brought into scope, so std::visit
// picks the lambda whose parameter matches the held alternative, and a generic lambda takes the
// rest.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// clang 14 (the sanitizer build) does not deduce an aggregate's arguments by itself.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Array items and point axes both resolve to int*, so they are read, clamped, written and
// defaulted exactly like an int member. Every other alternative is a plain member pointer and
// yields the address of that member in s.
FieldPointer PointerTo(Settings& s, const SettingMember& m)
{
    return std::visit(Overloaded {
                          [&](SettingArrayItem a) -> FieldPointer { return &(s.*a.array)[a.index]; },
                          [&](SettingPointAxis p) -> FieldPointer {
                              // rx and ry return references into the point, so the pointer writes
                              // straight into the stored QPoint.
                              return p.y ? &(s.*p.point).ry() : &(s.*p.point).rx();
                          },
                          [&](auto member) -> FieldPointer { return &(s.*member); },
                      },
        m);
}

// Only reads through the pointer.
FieldPointer PointerTo(const Settings& s, const SettingMember& m)
{
    // Lets the writer and the defaults source share the one resolver; the result still holds
    // non-const pointers.
    return PointerTo(const_cast<Settings&>(s), m);
}

} // namespace

std::span<const SettingField> SettingFields()
{
    // The table is static, so the returned span stays valid for the program's whole run.
    return kFields;
}

void ReadSettingFields(const SettingsValueReader& in, Settings& s, SettingRead pass)
{
    for (const SettingField& f : kFields) {
        // A call for one pass touches only that pass's rows, in table order.
        if (f.read != pass)
            continue;
        // A QUuid goes through readGuid and an int may be clamped after reading. Every other type
        // goes through the reader's generic read.
        std::visit(Overloaded {
                       [&](QUuid* v) { in.readGuid(f.name, *v); },
                       [&](int* v) {
                           in.read(f.name, *v);
                           // With the default min and max of 0, no clamp runs. For LineWidth a
                           // stored 9 becomes 4 and a 0 becomes 1. The clamp also applies to the
                           // value already held when nothing was read.
                           if (f.min < f.max)
                               *v = qBound(f.min, *v, f.max);
                       },
                       [&](auto* v) { in.read(f.name, *v); },
                   },
            PointerTo(s, f.member));
    }
}

void WriteSettingFields(RegistryStore& store, const Settings& s, SettingWrite group)
{
    for (const SettingField& f : kFields) {
        if (f.write != group)
            continue;
        // Value names are Latin-1 text in the table and are converted once per written row.
        const QString name = QString::fromLatin1(f.name);
        // There is one lambda per pointer type, so every alternative has a writer. A QUuid is
        // stored as text through GuidText rather than as a binary value.
        std::visit(Overloaded {
                       [&](const int* v) { store.writeInteger(name, *v); },
                       [&](const bool* v) { store.writeBool(name, *v); },
                       [&](const double* v) { store.writeFloat(name, *v); },
                       [&](const QString* v) { store.writeString(name, *v); },
                       [&](const QUuid* v) { store.writeString(name, GuidText(*v)); },
                   },
            PointerTo(s, f.member));
    }
}

void DefaultSettingFields(Settings& s, SettingDefault when)
{
    // Built once on the first call from the member initializers, so a reset always restores the
    // compiled default, whatever the record held before.
    static const Settings defaults;
    for (const SettingField& f : kFields) {
        if (f.reset != when)
            continue;
        // The source pointer comes from the same member description, so it holds the same
        // alternative and std::get cannot fail. For example, a Field(2) row takes 3 from the
        // default fieldType and a KalPosX row takes -1.
        std::visit([&](auto* v) { *v = *std::get<decltype(v)>(PointerTo(defaults, f.member)); },
            PointerTo(s, f.member));
    }
}
