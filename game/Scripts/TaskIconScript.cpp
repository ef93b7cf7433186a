/*
 * Picks one of two icons at creation from the game manager's taskType and does not look again;
 * without a manager the chicken shows.
 */
#include "Scripts/TaskIconScript.h"

#include "Scripts/GameManager.h"

void TaskIconScript::OnCreate() {
    const hw::GameObject* managerObj = FindWithTag("GameManager");
    const auto* game = managerObj ? managerObj->Get<GameManager>() : nullptr;
    const bool ducks = game && game->taskType == TaskType::duck;
    if (chicken) chicken->SetActive(!ducks);
    if (duck) duck->SetActive(ducks);
}

void TaskIconScript::Describe(hw::TypeBuilder<TaskIconScript>& t) {
    t.Name("TaskIconScript")
        .Field("chicken", &TaskIconScript::chicken)
        .Field("duck", &TaskIconScript::duck);
}

HW_REGISTER_COMPONENT(TaskIconScript);
