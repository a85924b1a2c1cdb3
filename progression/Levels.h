#pragma once
// One level's mission record, authored in the gameplay scene: what to place where, what the
// briefing announces and how long the player has. Element 0 of the level controller's list
// is level 1.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

struct Levels {
    int level = 0; // not read
    EntityRef LevelPosition;
    int robots = 0;
    int cars = 0;
    int flying = 0;   // 0 switches every flyer off
    int boxCoins = 0; // not read
    int key = 0;
    int box = 0;
    int extraObject = 0;
    EntityRef playerPosition;
    std::vector<EntityRef> enemyRobotPosition;
    std::vector<EntityRef> enemyCarPosition;
    std::vector<EntityRef> enemyFlyPosition; // not read
    std::vector<EntityRef> keyPosition;
    std::vector<EntityRef> boxPostion;
    std::vector<EntityRef> extraObjectPosition;
    float time = 0;
    bool isTime = false; // not read
    bool isCar = false;  // not read
    bool isFly = false;  // not read
    bool iskey = false;
    bool isbox = false;
    bool isextraObject = false;
    bool isBus = false;     // not read
    bool isWrecked = false; // not read
};

} // namespace tf

TF_STRUCT(tf::Levels);
