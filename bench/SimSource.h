#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

// Signal sources of the engine simulator: frames of one or two channels at
// 48000 samples/s, full scale 1.0.
class SimSource {
public:
    virtual ~SimSource() = default;
    virtual int channels() const = 0;
    // Fills up to n frames (in2 only with two channels); returns the frames given,
    // 0 at the end.
    virtual int read(double* in1, double* in2, int n) = 0;
};

// A WAV file: PCM 16, 24 or 32 bit, or IEEE float 32 or 64 bit (also in the
// extensible format), 48000 samples/s, one or two channels.
class WavSource : public SimSource {
public:
    // Empty error: ready to read.
    explicit WavSource(const QString& path);
    QString error() const { return error_; }
    int channels() const override { return channels_; }
    int read(double* in1, double* in2, int n) override;

private:
    double sample(const uchar* p) const;

    QFile file_;
    const uchar* data_ = nullptr;
    qint64 frames_ = 0;
    qint64 next_ = 0;
    int channels_ = 0;
    int bits_ = 0;
    bool float_ = false;
    QString error_;
};

// Pink noise (sum of one-pole low-passes over Gaussian white noise) whose RMS
// relative to full scale is the given level.
class PinkSource : public SimSource {
public:
    PinkSource(double levelDbfs, double seconds);
    int channels() const override { return 1; }
    int read(double* in1, double* in2, int n) override;

private:
    double next(double white);

    std::mt19937_64 gen_{20240501};
    std::normal_distribution<double> white_{0.0, 1.0};
    double b_[7] = {};
    double gain_;
    qint64 left_;
};

// A sine whose RMS relative to full scale is the given level.
class SineSource : public SimSource {
public:
    SineSource(double hz, double levelDbfs, double seconds);
    int channels() const override { return 1; }
    int read(double* in1, double* in2, int n) override;

private:
    double hz_;
    double amplitude_;
    qint64 index_ = 0;
    qint64 total_;
};

// Mono sources one after the other (a scripted signal).
class SequenceSource : public SimSource {
public:
    void append(std::unique_ptr<SimSource> source) { parts_.push_back(std::move(source)); }
    int channels() const override { return 1; }
    int read(double* in1, double* in2, int n) override;

private:
    std::vector<std::unique_ptr<SimSource>> parts_;
    size_t current_ = 0;
};
