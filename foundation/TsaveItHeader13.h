#pragma once

#include "foundation/TSaveData13.h"

#include <QString>

#include <array>

// The protocol header in memory: the file record and the 29 header texts.
struct TsaveItHeader13 {
    static constexpr int kTextCount = 29;

    TSaveData13 theData;
    QString Soundkarte;       // audio device description
    QString Ort;              // town
    QString Plz;              // postal code
    QString LocationText;     // measurement location
    QString Adresse;
    QString Veranstaltung;    // event name
    QString Veranstalter;     // organiser
    QString Verantwortlicher; // person or company responsible for the measurement
    QString ZEITRAUM;         // event period
    QString Verordnung;       // regulation name
    QString KALTEXT;          // calibration text
    QString KALOFF;           // verification text
    QString textKorrIA;       // location texts of the A, C and flat correction
    QString textKorrIC;
    QString textKorrIF;
    QString KORRE;            // location text of the correction at the loudest location
    QString KORRCALC;         // correction calculation text
    QString LimitText;        // why the maximum level stays below the limit
    QString PAFIRMA;          // sound system company
    QString UNTERSCHREIB;     // signatory
    QString PAKONTAKT;        // sound system contact
    QString HINWEIS;          // report hints
    QString PA;               // sound system
    QString KORMAXPos;        // position of the loudest place
    QString KORMESSPos;       // position of the measuring point
    QString myOwnName;        // the protocol's own file name
    QString COPYKALFROM;      // files the calibration, correction and measurement data were copied from
    QString COPYKORFROM;
    QString COPYDATAFROM;

    // The texts in the order of the protocol file's text section (the verification
    // text comes last there, unlike in memory).
    std::array<QString*, kTextCount> textsInFileOrder();
    std::array<const QString*, kTextCount> textsInFileOrder() const;

    bool operator==(const TsaveItHeader13&) const = default;
};
