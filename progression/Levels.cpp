/*
 * Pairs every member of the level record with a text name, so that reflection can reach the fields
 * by name, including those marked as not read.
 */
#include "progression/Levels.h"

void tf::StructFields<tf::Levels>::describe(tf::StructBuilder<tf::Levels>& s) {
    using L = tf::Levels;
    // The names are literals independent of the members: renaming a member leaves its name here
    // unchanged, and a new member stays undescribed until it is added. Odd spellings such as
    // "boxPostion" count as part of the name.
    s.field("level", &L::level)
        .field("LevelPosition", &L::LevelPosition)
        .field("robots", &L::robots)
        .field("cars", &L::cars)
        .field("flying", &L::flying)
        .field("boxCoins", &L::boxCoins)
        .field("key", &L::key)
        .field("box", &L::box)
        .field("extraObject", &L::extraObject)
        .field("playerPosition", &L::playerPosition)
        .field("enemyRobotPosition", &L::enemyRobotPosition)
        .field("enemyCarPosition", &L::enemyCarPosition)
        .field("enemyFlyPosition", &L::enemyFlyPosition)
        .field("keyPosition", &L::keyPosition)
        .field("boxPostion", &L::boxPostion)
        .field("extraObjectPosition", &L::extraObjectPosition)
        .field("time", &L::time)
        .field("isTime", &L::isTime)
        .field("isCar", &L::isCar)
        .field("isFly", &L::isFly)
        .field("iskey", &L::iskey)
        .field("isbox", &L::isbox)
        .field("isextraObject", &L::isextraObject)
        .field("isBus", &L::isBus)
        .field("isWrecked", &L::isWrecked);
}
