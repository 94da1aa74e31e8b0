#pragma once
// Layout helpers: positions in design units, from the middle or an edge of the screen, turned
// into Root units (Root stands at the screen's middle, scaled by the fit scale, y down). The
// second argument is in Root units and used as it stands.
namespace orv {

// x × S − width / 2 (x cut to a whole number first).
double center(double x, double width);
// x × S − W / 2 / g + width (x cut to a whole number first).
double alignLeft(double x, double width);
// −x × S + W / 2 / g − width.
double alignRight(double x, double width);
// x × S − H / 2 / g + width (x cut to a whole number first).
double alignTop(double x, double width);
// −offset × S + H / 2 / g − width.
double alignBottom(double offset, double width);

}  // namespace orv
