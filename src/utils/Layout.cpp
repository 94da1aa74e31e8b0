/*
 * Multiplies a design coordinate by the asset scale and, for the edge helpers, shifts it by half
 * the screen size in Root units.
 */
#include "utils/Layout.h"

#include "core/GameAssetManager.h"
#include "core/Globals.h"
#include "platform/core/Numbers.h"

namespace orv {

namespace {
double assetScale() { return GameAssetManager::shared() ? GameAssetManager::shared()->scaleFactor() : 2.0; }
double whole(double v) { return platform::num::toInt32(v); }
double halfWidth() { return Globals::screenWidth() / 2.0 / Globals::scaleFactor(); }
double halfHeight() { return Globals::screenHeight() / 2.0 / Globals::scaleFactor(); }
}  // namespace

double center(double x, double width) { return whole(x) * assetScale() - width / 2; }
double alignLeft(double x, double width) { return whole(x) * assetScale() - halfWidth() + width; }
// Unlike in alignLeft, x keeps its fraction: with S = 2, a half width of 500 and width 50, x =
// 10.5 gives -21 + 500 - 50 = 429.
double alignRight(double x, double width) { return -x * assetScale() + halfWidth() - width; }
double alignTop(double x, double width) { return whole(x) * assetScale() - halfHeight() + width; }
double alignBottom(double offset, double width) { return -offset * assetScale() + halfHeight() - width; }

}  // namespace orv
