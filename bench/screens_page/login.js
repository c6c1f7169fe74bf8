await atFrame("the login card", () => {
  const button = document.querySelector(".auth-submit");
  return button && !button.disabled && button.textContent === "Entrar";
});
return "{}";
