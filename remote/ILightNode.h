#pragma once

class TArtNetControl;
class TDMXData;

// The light store and the Art-Net node as the options dialog's light page reaches
// them: through their owner, anew at every use. The node's list of found ports
// exists only while the node runs and is freed by every stop, so nothing of it may
// be kept between two calls.
class ILightNode {
public:
    virtual ~ILightNode() = default;
    // Null without a light store.
    virtual TDMXData* LightStore() const = 0;
    // The ports found by the node running now; null while it is stopped.
    virtual const TArtNetControl* RunningNode() const = 0;
};
