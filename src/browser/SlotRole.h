#pragma once

// The two hidden browser windows and the job slots they serve.
enum class SlotRole { Primary, Secondary };
