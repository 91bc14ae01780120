// The figure's proportions, told once: every garment, hair style and
// accessory is drawn from these anchors so it sits where the body is.
// Coordinates are the 320 x 480 picture region; the figure faces us,
// symmetric about x = 160, "right" meaning the right of the picture. Every
// part is drawn for that upright figure and then bent into the standing
// pose below (pose.hpp), so that all of them follow it alike.
#pragma once

#include "pen.hpp"

namespace gen::art::body {

// Head and face.
inline constexpr double kHeadTop = 48, kChin = 136, kHeadHalf = 38;
inline constexpr double kEyeY = 98, kEyeDX = 14;  // eyes at 160 -+ 14
inline constexpr double kBrowY = 86;              // fringes end above the brows
inline constexpr double kMouthY = 121, kNoseY = 110;
inline constexpr double kEarX = 198, kEarY = 100, kLobeY = 110;  // right ear

// Trunk.
inline constexpr double kNeckTop = 126, kNeckY = 148, kShoulderY = 156;
inline constexpr double kBustY = 188, kWaistY = 228, kHipY = 262, kCrotchY = 288;
inline constexpr double kKneeY = 360, kAnkleY = 434, kSoleY = 462;
inline constexpr double kWristY = 285;

// Right edge of the trunk at height y (shoulder to crotch).
double trunk_x(double y);
// Right leg's outer and inner edges at height y (hip to ankle).
double leg_out(double y);
double leg_in(double y);
// Right arm at t in 0 (shoulder) .. 1 (wrist): outer and inner edge.
Point arm_out(double t);
Point arm_in(double t);
double arm_t(double y);  // the t at which the arm's middle reaches height y
// The right arm's outer and inner edge at height y.
double arm_out_x(double y);
double arm_in_x(double y);

// The right wrist's middle, the right hand's centre, the right foot's centre.
inline constexpr Point kWrist{234.5, 284.5};
inline constexpr Point kHand{239, 298};
inline constexpr Point kFoot{175, 451};
// Held things drawn for the hand as it was first placed move by this.
inline constexpr Point kHandMove{16, -8};

// A point of the right hand: u across it (outward positive), v down it
// from the wrist.
Point hand_at(double u, double v);
Outline hand_right();        // the hand alone, outer wrist round the fingers to the inner wrist
std::string finger_lines();  // the lines between the fingers, both hands

// Outlines of the body parts (right halves or right parts).
Outline head_half();   // axis top to axis chin, right side
Outline trunk_half();  // axis under the chin to axis crotch, the neck included
Outline leg_right();   // with the foot
Outline arm_right();   // with the hand

// The body's upper contour from the right shoulder tip over the neck and
// round the right of the face up to the crown (for hair behind the head).
Outline upper_contour_right();

// A band of the trunk from y0 to y1, `widen` outside the skin.
Outline trunk_band_half(double y0, double y1, double widen);
// A band of the right leg from y0 to y1 (outer side down, inner side up).
Outline leg_band(double y0, double y1, double widen);
// A band of the right arm from t0 to t1.
Outline arm_band(double t0, double t1, double widen);

// The standing pose: what each side does differently from the upright
// figure. The weight is on the left leg, so the hips sway toward it and the
// left hip rides higher; the shoulders tilt the other way, a little less, and
// the trunk bends between them; the head tips toward the lower shoulder. The
// left arm's elbow bends out and its forearm comes back in, so the hand ends
// about where it hung; the right arm hangs straight, a little closer; the
// right leg is free, its knee in and its foot turned out. (A hand further out
// widens every layer with sleeves, and with it the rasters the screen keeps:
// the elbow takes the swing, and the hands stay where they hung.)
struct Side {
    double arm_out;   // degrees the whole arm swings out at the shoulder
    double elbow_in;  // degrees the forearm turns back in at the elbow
    double knee_dx;   // the knee's move sideways, outward positive
    double ankle_dx;  // the ankle's move sideways, outward positive
    double toe_out;   // how far the toe turns out for each pixel below the ankle
};
inline constexpr Side kPoseLeft{9, 16, 0, 0, 0};
inline constexpr Side kPoseRight{-2.5, 0, -5, 3, 0.18};
inline constexpr double kHipSway = -4.5;    // the hips' move sideways (to the left)
inline constexpr double kHipTilt = 5;       // degrees the hip line tilts, the left end up
inline constexpr double kShoulderTilt = 4;  // degrees the shoulder line tilts, the left end down
inline constexpr double kHeadTilt = -3;     // degrees, clockwise on screen: toward the left shoulder
// Joints of the right arm the pose turns about.
inline constexpr Point kShoulder{196, 168}, kElbow{213.5, 227.5};

// The 16 skin tones, light to deep, warm, olive and cool among them.
Color skin(int n);

}  // namespace gen::art::body
