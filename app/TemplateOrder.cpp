/*
 * Ranks a template id by a linear search of the fixed order; an id not found gets order.size().
 */
#include "app/TemplateOrder.h"

#include "res/Resources.h"

namespace korveld::app {

int TemplateRank(std::uint32_t resourceId)
{
    const auto order = res::DocumentTemplateOrder();
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == resourceId)
            return static_cast<int>(i);
    return static_cast<int>(order.size());
}

} // namespace korveld::app
