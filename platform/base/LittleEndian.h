#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstring>

// The one little-endian codec for the program's binary records. Records are
// written and read field by field at fixed offsets, never copied as structs.

class LeWriter {
public:
    explicit LeWriter(QByteArray& out) : out_(out) {}

    void i32(qint32 v) { put(qToLittleEndian(v)); }
    void u32(quint32 v) { put(qToLittleEndian(v)); }
    void i64(qint64 v) { put(qToLittleEndian(v)); }
    void u16(quint16 v) { put(qToLittleEndian(v)); }
    void u8(quint8 v) { out_.append(static_cast<char>(v)); }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        put(qToLittleEndian(bits));
    }
    void bytes(const char* data, qsizetype n) { out_.append(data, n); }
    void bytes(const QByteArray& data) { out_.append(data); }
    void zeros(qsizetype n) { out_.append(n, '\0'); }
    qsizetype size() const { return out_.size(); }

private:
    template<typename T> void put(T v) { out_.append(reinterpret_cast<const char*>(&v), sizeof v); }
    QByteArray& out_;
};

// Reads from a byte view. A read past the end yields 0 and clears ok(); the
// position never moves past the end, so a damaged record can never read beyond it.
class LeReader {
public:
    LeReader(const char* data, qsizetype size) : data_(data), size_(size) {}
    explicit LeReader(const QByteArray& data) : data_(data.constData()), size_(data.size()) {}
    // The reader only views the bytes: a temporary array would be gone before the first read.
    explicit LeReader(QByteArray&&) = delete;

    qint32 i32() { return get<qint32>(); }
    quint32 u32() { return get<quint32>(); }
    qint64 i64() { return get<qint64>(); }
    quint16 u16() { return get<quint16>(); }
    quint8 u8() { return get<quint8>(); }
    double f64()
    {
        quint64 bits = get<quint64>();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QByteArray bytes(qsizetype n)
    {
        if (n < 0 || n > remaining()) {
            ok_ = false;
            pos_ = size_;
            return {};
        }
        QByteArray r(data_ + pos_, n);
        pos_ += n;
        return r;
    }
    void skip(qsizetype n)
    {
        if (n < 0 || n > remaining()) {
            ok_ = false;
            pos_ = size_;
            return;
        }
        pos_ += n;
    }
    void seek(qsizetype pos)
    {
        if (pos < 0 || pos > size_) {
            ok_ = false;
            pos_ = size_;
            return;
        }
        pos_ = pos;
    }

    qsizetype pos() const { return pos_; }
    qsizetype size() const { return size_; }
    qsizetype remaining() const { return size_ - pos_; }
    bool ok() const { return ok_; }

private:
    template<typename T> T get()
    {
        if (remaining() < static_cast<qsizetype>(sizeof(T))) {
            ok_ = false;
            pos_ = size_;
            return T{};
        }
        T v;
        std::memcpy(&v, data_ + pos_, sizeof v);
        pos_ += sizeof v;
        return qFromLittleEndian(v);
    }

    const char* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};
