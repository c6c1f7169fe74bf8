// Logs in with password as a user would.
const submit = await until("the login card", () => {
  const button = document.querySelector(".auth-submit");
  return button && !button.disabled && button.textContent === "Entrar" && button;
});
setText(document.querySelector('.auth-form input[type="password"]'), password);
await new Promise((resolve) => setTimeout(resolve, 0));
submit.click();
await until("the dashboard", () => document.querySelector(".dashboard-page") && !document.body.textContent.includes("Carregando banco local"));
return "{}";
