// What every driving scene holds (sun, ground, fog, the driving camera and controls, the pause menu,
// the spawner and the edges of the play area), and the lessons' opening flight around the car.
#pragma once

#include "Content/Generator/Road.h"

#include <string>
#include <vector>

namespace scenegen {

struct DrivingScene {
    J objects = J::array();

    // A square play area `groundSize` metres across, the car starting at `spawnPosition` heading
    // `spawnYaw`; an online scene also holds the free-ride connector.
    DrivingScene(double groundSize, J spawnPosition, double spawnYaw, bool online);

    // Adds an element to the driving controls canvas.
    void AddToControls(J element);
    // Takes the indicator buttons off the driving controls (a stunt has no turns to signal).
    void LeaveOutIndicators();

    // The place's sound all around (birds, wind, the city's hum): a clip of the sound set that loops.
    void AddAmbience(const std::string& clip);

    // Adds the scene's stunt levels to the spawner under the given field.
    void SetLevels(const std::string& field, const std::vector<std::string>& ids);

    void Write(const std::string& folder, const std::string& name) const;
};

// The opening flight around the car at `spawn`, heading `yaw`; at its end the level starts.
J IntroCamera(Point spawn, double yaw);

} // namespace scenegen
