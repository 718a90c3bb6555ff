// How a tank keeps to its tracks: its track wheels, the drive that holds it at a tank's pace, the
// lean it is never let past, and the crawl that hauls it up a face its wheels cannot roll up (out
// of the holes shells cut) or off a crest it lies on by its belly. The figures are tuned at game
// speed 30; the driving routine scales speeds by its step scale (gamespeed / 30).
#pragma once

#include "game_code.h"

namespace cars {

// The track wheels at either end of the hull, and what their ground probe reaches past them.
inline constexpr double kTankWheelAhead = 44, kTankWheelBelow = 16, kTankWheelRadius = 16;
inline constexpr double kTankWheelProbe = kTankWheelRadius + 4;

// The hull's box about the tank's origin: its half length and its top and foot (the outline the
// car set-up binds, less the sprite's origin).
inline constexpr double kTankHullHalfLength = 40, kTankHullTop = -16, kTankHullBottom = 20;

// The drive: the wheel motors' gear (motor speed per unit of `spd`) and the body's top speed in
// pixels a step along each axis.
inline constexpr double kTankGear = 2, kTankTopSpeed = 8;

// Makes `car`'s two fresh wheels a tank's track wheels: their size, a collision group of the
// tanks' wheels alone (one tank's wheels pass another's, so that two tanks meet hull to hull and
// push rather than ride up each other's wheels), and the motors' torque.
void Tank_MakeTrackWheels(tsl::Inst& car);

// In the wheel's end step, with `car` its tank: whether the tank, driven slowly or crawling already,
// meets a face just ahead of this wheel that it cannot roll up, which the next drive step crawls
// up; the step after the last face seen ends the climb.
void Tank_ProbeFaceAhead(tsl::Inst& wheel, const tsl::TargetRef& car);

// In the tank's collision events with the level: whether its hull's underside lies on it.
void Tank_NoteHullContact(tsl::Inst& car);

// The tank's part of its drive step, after the motors are set: the hold-back by another tank and
// the slide off one it lies on, the crawl, the belly push and the lean limit. `c1`, `c2` are the
// wheels' ground contacts of this step.
void Tank_TrackStep(tsl::Inst& self, const tsl::Value& stepscale, bool c1, bool c2);

// After the step's physics: the tank turned back to its greatest lean where it went past it.
void Tank_HoldLean(tsl::Inst& self);

}  // namespace cars
