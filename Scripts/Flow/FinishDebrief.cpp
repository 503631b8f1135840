#include "Scripts/Flow/FinishDebrief.h"

#include "Platform/Driving/DrivingRoute.h"
#include "Platform/Engine.h"
#include "Platform/GameObject.h"
#include "Platform/Reflection.h"
#include "Platform/SceneManager.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/UiRect.h"
#include "Scripts/Flow/GameplayType.h"
#include "Scripts/Flow/LevelFinish.h"
#include "Scripts/Flow/SavedState.h"
#include "Scripts/Flow/SpawnLevel.h"
#include "Scripts/Rules/Warnings.h"

#include <algorithm>
#include <limits>
#include <string>

namespace rw {

static const auto finishDebriefRegistration = Reflect<FinishDebrief>("FinishDebrief")
                                                  .Field("FailureRows", &FinishDebrief::FailureRows)
                                                  .Field("MoreFailures", &FinishDebrief::MoreFailures)
                                                  .Field("CleanRun", &FinishDebrief::CleanRun)
                                                  .Field("RetryButton", &FinishDebrief::RetryButton)
                                                  .Field("RestartButton", &FinishDebrief::RestartButton)
                                                  .Field("LessonsOnly", &FinishDebrief::LessonsOnly)
                                                  .Field("LicenceCard", &FinishDebrief::LicenceCard)
                                                  .Field("OrdinaryCard", &FinishDebrief::OrdinaryCard)
                                                  .Field("LicenceName", &FinishDebrief::LicenceName);

namespace {

void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// The way from the start to the finish: the careful driver's route where the level has one, else the
// straight line from the spawn point to the finish zone.
std::vector<Vector3> Way() {
    std::vector<Vector3> way;
    if (const auto* spawn = SpawnLevel::instance.get(); spawn && spawn->SpawnPoint)
        way.push_back(spawn->SpawnPoint->transform().position());
    if (const auto* route = GameObject::FindObjectOfType<DrivingRoute>()) {
        std::vector<RoutePoint*> points;
        route->Points(DrivingStyle::Good, points);
        for (const RoutePoint* point : points) way.push_back(point->transform().position());
    }
    if (LevelFinish::instance) way.push_back(LevelFinish::instance->transform().position());
    return way;
}

// How far along the way, 0 to 1, the nearest point of it to `where` lies.
float ShareOfTheWay(const std::vector<Vector3>& way, Vector3 where) {
    if (way.size() < 2) return 0.5f;
    float total = 0, along = 0, nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < way.size(); ++i) {
        const Vector3 a = way[i - 1], b = way[i], ab = b - a;
        const float length = ab.magnitude();
        const float t = length > 0 ? Mathf::Clamp01(Vector3::Dot(where - a, ab) / (length * length)) : 0;
        const float distance = Vector3::Distance(where, a + ab * t);
        if (distance < nearest) {
            nearest = distance;
            along = total + t * length;
        }
        total += length;
    }
    return total > 0 ? along / total : 0.5f;
}

// The lesson after the last one has no scene of its own.
bool LastLesson() {
    const int lesson = SavedState::ModeCurrentLevel(GameplayType::Lessons).Get();
    return !Engine::Current().scenes().Exists("Level" + std::to_string(static_cast<long long>(lesson) + 1));
}

} // namespace

void FinishDebrief::OnEnable() {
    const bool lessons = SavedState::GameplayType.Get() == GameplayType::Lessons;
    for (GameObject* part : LessonsOnly) Show(part, lessons);
    ShowFailures(lessons);
    const bool starMissing = lessons && Warnings::instance && Warnings::instance->warningsNbr > 0;
    Show(RetryButton, starMissing);
    Show(RestartButton, !starMissing);
    const bool licence = lessons && LastLesson();
    Show(LicenceCard, licence);
    Show(OrdinaryCard, !licence);
    if (licence && LicenceName) LicenceName->text = SavedState::drivername.Get();
}

void FinishDebrief::ShowFailures(bool lessons) {
    const Warnings* hub = Warnings::instance;
    const std::vector<Warnings::Failure> none;
    const auto& failures = hub ? hub->failures() : none;
    const std::vector<Vector3> way = Way();
    for (std::size_t i = 0; i < FailureRows.size(); ++i) {
        GameObject* row = FailureRows[i];
        if (!row) continue;
        row->SetActive(i < failures.size());
        if (i >= failures.size()) continue;
        const RuleBook::Popup& popup =
            hub->book().rules()[failures[i].rule].popups[static_cast<int>(Verdict::Failure)];
        if (Transform* icon = row->transform().Find("Icon"))
            if (auto* image = icon->gameObject().GetComponent<Image>())
                image->sprite = "ui/sign_" + popup.sign;
        if (Transform* what = row->transform().Find("What"))
            if (auto* text = what->gameObject().GetComponent<Text>()) text->text = popup.caption;
        if (Transform* marker = row->transform().Find("Strip/Marker"))
            if (auto* rect = marker->gameObject().GetComponent<UiRect>()) {
                const float share = ShareOfTheWay(way, failures[i].where);
                rect->anchorMin.x = rect->anchorMax.x = share;
            }
    }
    const std::size_t more = failures.size() > FailureRows.size() ? failures.size() - FailureRows.size() : 0;
    if (MoreFailures) {
        MoreFailures->gameObject().SetActive(more > 0);
        MoreFailures->text = "+ " + std::to_string(more) + " more";
    }
    Show(CleanRun, lessons && failures.empty());
}

} // namespace rw
