.pragma library

// Where a window opened from the main window goes: (dx, dy) from the main
// window's position, but never above or left of 40 px, so that its header
// stays on screen to be dragged.
function beside(ownerX, ownerY, dx, dy) {
    return { x: Math.max(40, ownerX + dx), y: Math.max(40, ownerY + dy) };
}
