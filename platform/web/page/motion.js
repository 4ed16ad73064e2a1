// ---- motion: the cursor steady for a player who asks for less of it ----------

const lessMotion = matchMedia('(prefers-reduced-motion: reduce)');

// Tells the program, once it runs and whenever the wish changes.
function followMotion() {
  if (running) program.steadyCursor(lessMotion.matches);
}
lessMotion.addEventListener('change', () => {
  followMotion();
  settle();
});
