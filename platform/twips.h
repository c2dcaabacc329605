// Twips geometry: window layouts are given in twips, 15 to a pixel.
#pragma once

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace vplat {

constexpr int kTwipsPerPixel = 15;

constexpr int Px(int twips) { return (twips * 2 + kTwipsPerPixel) / (2 * kTwipsPerPixel); }
constexpr int Twips(int pixels) { return pixels * kTwipsPerPixel; }

// A control keeps the twips it was placed at, so positions computed from
// other positions add up exactly; the screen shows the nearest pixels.
inline void PlaceTw(QWidget* w, int left, int top, int width, int height) {
    w->setProperty("twLeft", left);
    w->setProperty("twTop", top);
    w->setProperty("twWidth", width);
    w->setProperty("twHeight", height);
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

namespace detail {
inline int twOr(const QWidget* w, const char* name, int pixels) {
    const QVariant v = w->property(name);
    return v.isValid() ? v.toInt() : Twips(pixels);
}
}  // namespace detail

inline int LeftTw(const QWidget* w) { return detail::twOr(w, "twLeft", w->x()); }
inline int TopTw(const QWidget* w) { return detail::twOr(w, "twTop", w->y()); }
inline int WidthTw(const QWidget* w) { return detail::twOr(w, "twWidth", w->width()); }
inline int HeightTw(const QWidget* w) { return detail::twOr(w, "twHeight", w->height()); }
inline void SetLeftTw(QWidget* w, int left) { PlaceTw(w, left, TopTw(w), WidthTw(w), HeightTw(w)); }
inline void SetTopTw(QWidget* w, int top) { PlaceTw(w, LeftTw(w), top, WidthTw(w), HeightTw(w)); }

}  // namespace vplat
