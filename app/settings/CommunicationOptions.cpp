/*
 * Holds the communication page's ports, certificate file and password itself, while its two check
 * boxes live in the shared OptionsModel and are read and written through it.
 */
#include "app/settings/CommunicationOptions.h"

#include "app/settings/OptionsModel.h"

// The box states stay in the model, so only the plain values are copied.
CommunicationOptions& CommunicationOptions::operator=(const CommunicationOptions& other)
{
    port = other.port;
    sslPort = other.sslPort;
    net = other.net;
    certFile_ = other.certFile_;
    sslPassword_ = other.sslPassword_;
    sslPasswordTaken_ = other.sslPasswordTaken_;
    return *this;
}

void CommunicationOptions::SetUseSSL(bool on)
{
    m_.box(sslCheck).SetSelected(on);
}

bool CommunicationOptions::GetShowSSL() const
{
    return m_.box(sslCheck).GetIsSelected();
}

void CommunicationOptions::SetLogoOnStop(bool on)
{
    m_.box(sLogoOnStop).SetSelected(on);
}

bool CommunicationOptions::GetLogoOnStop() const
{
    return m_.box(sLogoOnStop).GetIsSelected();
}
