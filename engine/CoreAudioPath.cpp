/*
 * Starts and stops mode-2 capture and render over the device layer, and owns the TwasIn and
 * TwasOut objects that exist while each stream runs. Starting the input clears the I/O state,
 * opens the capture and records its format. Stopping the input also ends any output, and the
 * host's halted flag follows the input start's result.
 */
#include "engine/CoreAudioPath.h"

#include "engine/EngineGlobals.h"
#include "engine/IAudioPathHost.h"
#include "engine/TWasAudio.h"
#include "engine/TwasIn.h"
#include "engine/TwasOut.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"

CoreAudioPath::CoreAudioPath(TWasAudio* layer, SampleRings& rings, IAudioPathHost& host, ITestNoise& noise)
    : layer_(layer), rings_(rings), host_(host), noise_(noise)
{
}

CoreAudioPath::~CoreAudioPath()
{
    // Output is stopped before input; StopWasapiInput would otherwise stop any output still left.
    if (out_)
        StopWasapiOutput();
    if (in_)
        StopWasapiInput();
}

bool CoreAudioPath::StartWasapiInput(const QString& wasIn, bool wasKanal)
{
    ClearIoState();
    if (!layer_ || !layer_->Available()) {
        host_.SetInputHalted(true);
        return false;
    }
    const TDeviceInfo info = layer_->Get_Info_In(layer_->GetInId(wasIn));
    // Input assignment 3 is refused on a mono endpoint: the host shows a notice and the input
    // stays halted.
    if (info.IsMono && host_.InputAssignment() == 3) {
        host_.SetInputHalted(true);
        host_.ShowMonoInputNotice();
        return false;
    }
    const HResult init = layer_->Init_Capture(wasIn);
    HResult started = kEFail;
    if (init == kSOk) {
        const TDevInfo stream = layer_->GetInInfo();
        captureBits_ = stream.bits;
        captureMono_ = stream.isMono;
        started = layer_->Start_Capture();
        // TwasIn is made even when Start_Capture failed, so CaptureRunning can be true while this
        // start returns false.
        in_ = std::make_unique<TwasIn>(*layer_, rings_, host_.InputAssignment(), wasKanal);
        in_->Start();
        CurrentSampleRate = static_cast<int>(stream.sr);
    }
    // Both initialisation and start must succeed; the host's halted flag is set to the inverse of
    // this result.
    const bool running = init == kSOk && started == kSOk;
    SetInputRunning(running);
    host_.SetInputHalted(!running);
    return running;
}

void CoreAudioPath::StopWasapiInput()
{
    if (in_)
        in_->Terminate();
    if (layer_)
        layer_->StopIn();
    in_.reset();
    // Ending the capture ends the output as well, so no render stream is left running without an
    // input.
    if (out_)
        StopWasapiOutput();
    ClearIoState();
}

void CoreAudioPath::StartWasapiOutput(const QString& wasOut)
{
    // Endpoint ids of two characters or fewer count as no output chosen.
    if (!layer_ || !layer_->Available() || wasOut.size() <= 2) {
        SetHasOutput(false);
        return;
    }
    HResult hr = layer_->Init_Render(wasOut);
    if (Failed(hr)) {
        // A failed initialisation raises the special event and leaves the output flag as it was.
        host_.SpecialEvent(GetTextById(898), true);
        return;
    }
    // TwasOut is started before Start_Render; a failed render start leaves out_ set with the
    // output flag false.
    out_ = std::make_unique<TwasOut>(*layer_, noise_);
    out_->Start();
    hr = layer_->Start_Render();
    SetHasOutput(!Failed(hr));
}

void CoreAudioPath::StopWasapiOutput()
{
    SetHasOutput(false);
    if (out_) {
        out_->Terminate();
        out_.reset();
    }
    if (layer_)
        layer_->Stop_Render();
}
